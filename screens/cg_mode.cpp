// The gallery's pages, its controls and its input.
#include "screens/cg_mode.h"

#include <cstdio>

#include "core/config_accessors.h"
#include "core/config_keys.h"
#include "core/exceptions.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "render/sprite.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/select_keys.h"
#include "screens/cg_sheet.h"
#include "screens/cg_view.h"
#include "script/cg_registry.h"
#include "script/cg_table.h"
#include "script/pelmor_doc.h"

using namespace cg_sheet;

namespace {

// Runs the event-picture gallery from entry to result, one page of twelve cells at a time.
// CreateParts must succeed before Enter can build a page; BuildPage then composes the cells and
// controls into m_Screen and fills m_Seen and m_Present, which the keys and Decide consult. Update
// turns the pointer position into m_Hovered, and Decide acts on that id. The viewer runs modally
// inside OpenViewer, and its result says which gallery page to stand on. A script's request for a
// viewer gives Enter the page and Update the cell.
constexpr int kPreviousPage = 256, kNextPage = 257, kFirstPageButton = 512, kBackArea = 768, kFirstTab = 2560;

// Where the controls are drawn.
constexpr int kArrowX = 1148, kPreviousY = 159, kNextY = 545;
// Button p lies at 221 + 46 * p, so the last one, p = 6, is drawn at 497.
constexpr int kPageButtonY = 221, kPageButtonStep = 46;
constexpr int kBackX = 1165, kBackY = 664;
constexpr int kTabX = 2, kOwnTabY = 196, kSceneTabY = 328, kMusicTabY = 460;
// The band is 65 high, so 655 + 65 ends exactly at the bottom of the 720-line screen.
constexpr int kBandY = 655;

}  // namespace

bool IsCGIdSeen(int32_t id) {
    CPelmorDoc* doc = GetDocument();
    return IsCGSeen(doc ? doc->GetFlagStore() : nullptr, id);
}

// A group's variations have consecutive ids: first 40 and count 3 test the ids 40, 41 and 42.
int CountSeenVariations(int first, int count) {
    int n = 0;
    for (int v = 0; v < count; ++v)
        if (IsCGIdSeen(first + v)) ++n;
    return n;
}

CCGMode::~CCGMode() { ReleaseParts(); }

int CCGMode::CreateParts() {
    if (!AddRefParts()) return 0;
    // Recorded before anything is loaded, so that ReleaseParts gives the reference back even when
    // a sprite fails afterwards.
    m_Counted = true;
    m_Page = -1;
    try {
        RECT rect{};
        m_PartsSheet.reset(LoadSprite("CGmode_p.akb", nullptr, 0, -1, &rect, 0, 0));
        m_Screen.reset(CreateSprite(0, 0, 1280, 720, 0, kOnScreenKind));
        m_Cursor.reset(CreateSprite(0, 0, kCellWidth, kCellHeight, 1, kOnScreenKind));
        // Layers 5 and 1 are borrowed: ReleaseParts resets the owned sprites and leaves these two
        // alone.
        m_PageSheet = FindSpriteLayer(5);
        m_Background = FindSpriteLayer(1);
    } catch (const CExecException&) {
        return 0;
    }
    m_PartsMade = m_PartsSheet && m_Screen && m_Cursor && m_PageSheet && m_Background;
    return m_PartsMade ? 1 : 0;
}

// May run more than once, as when the destructor follows an explicit release: m_Counted allows one
// base release per successful AddRefParts, and resetting an empty pointer does nothing.
void CCGMode::ReleaseParts() {
    if (m_Counted) IOmakeParts::ReleaseParts();
    m_Counted = false;
    m_PartsMade = false;
    m_GroupSheet.reset();
    m_Screen.reset();
    m_Cursor.reset();
    m_PartsSheet.reset();
}

void CCGMode::Enter() {
    ResetWheel();
    m_AreaMap.Load("cgmode.area");
    // Must be set before BuildPage, because DrawArea draws nothing while m_Running is 0.
    m_Running = 1;
    m_Hovered = -1;
    if (!PartsReady()) {
        // Nothing can be drawn: the gallery ends as its back button would end it.
        m_Running = 0;
        m_Result = {0, -1, {}};
        return;
    }
    int page = 0;
    if (m_Document && m_Document->GetSystemInt(SV_CG_OPEN_VIEWER) == 1) {
        // The variable packs page and cell: 37 gives page 37 / 16 = 2 here and cell 37 % 16 = 5 in
        // Update. The request itself stays set, so that Update still finds it.
        page = m_Document->GetSystemInt(SV_CG_OPEN_CELL) / 16;
        page = page < 0 ? 0 : page >= kPages ? kPages - 1 : page;
    }
    if (CSpriteLayer* screen = FindSpriteLayer(0)) {
        LockRender();
        // Background and band go onto layer 0, which BuildPage does not touch, so one drawing per
        // entry serves all the page turns.
        screen->Copy(0, 0, 1280, 720, m_Background, 0, 0, 1);
        Blend(screen, 0, kBandY, m_PartsSheet.get(), kGalleryBand);
        UnlockRender();
    }
    BuildPage(page, false);
    DrawPercent(m_PartsSheet.get(), GetCGPercent());
    OpenAnimation();
}

void CCGMode::OpenAnimation() { LiftCurtain(m_Screen.get()); }

void CCGMode::Leave() {
    LowerCurtain();
    if (m_Cursor) m_Cursor->SetVisible(0);
    if (m_Screen) m_Screen->SetVisible(0);
}

void CCGMode::CloseAnimation() {
    if (m_Screen && m_Screen->IsVisible()) {
        m_Screen->SetVisible(0);
        // The qualified call takes the alpha of the sprite as a whole; the SetAlpha of ILayer
        // works on a rectangle of pixels instead.
        m_Screen->CSprite::SetAlpha(0);
    }
}

void CCGMode::BuildPage(int page, bool redraw) {
    if (!PartsReady()) return;
    page = page < 0 ? 0 : page >= kPages ? kPages - 1 : page;
    ILayer* sheet = m_PartsSheet.get();
    CSpriteLayer* screen = m_Screen.get();
    LockRender();
    screen->FillRect(0, 0, 1280, 720, 0, 1);
    UnlockRender();
    // Has to precede the drawing below: DrawCell computes its table index from m_Page, and
    // DrawArea uses it to pick the disabled arrows and the button of the page shown.
    m_Page = page;
    char name[32];
    std::snprintf(name, sizeof name, "cgmode_thm%02d.akb", page);
    RECT rect{};
    // Loaded at every build, even for the same page, because the viewer's ShowCG uses layer 5 as
    // its scratch space and overwrites the thumbnails.
    LoadSprite(name, m_PageSheet, 0, -1, &rect, 0, 0);
    m_Seen.fill(false);
    m_Present.fill(false);
    const std::vector<CG_TABLE_ENTRY>& table = GetCGTable();
    for (int b = 0; b < kCells; ++b) {
        const size_t index = static_cast<size_t>(kCells * page + b);
        // Cells run through the table without gaps: page 2, cell 5 is entry 29. The first missing
        // entry ends the page, and the cells after it stay blank and not present.
        if (index >= table.size() || table[index].first < 0) break;
        m_Present[static_cast<size_t>(b)] = true;
        DrawCell(b);
    }
    DrawArea(kPreviousPage, 0, false);
    DrawArea(kNextPage, 0, false);
    for (int p = 0; p < kPages; ++p) DrawArea(kFirstPageButton + p, 0, false);
    LockRender();
    Copy(screen, kTabX, kOwnTabY, sheet, kOwnTab);
    UnlockRender();
    DrawArea(kFirstTab + 1, 0, false);
    DrawArea(kFirstTab + 2, 0, false);
    DrawArea(kBackArea, 0, false);
    if (redraw) RedrawIfRendererReady();
}

void CCGMode::DrawCell(int b) {
    const CG_TABLE_ENTRY& group = GetCGTable()[static_cast<size_t>(kCells * m_Page + b)];
    ILayer* sheet = m_PartsSheet.get();
    CSpriteLayer* screen = m_Screen.get();
    const int x = CellX(b), y = CellY(b);
    LockRender();
    // The seen frame goes down first; when no variation is seen the locked frame replaces it, and
    // m_Seen keeps the false that BuildPage gave it.
    Copy(screen, x, y, sheet, kFrameSeen);
    UnlockRender();
    // The thumbnail is the first variation's from the page's sheet; a group whose first
    // is unseen shows its first seen variation from the group's own sheet.
    int j = -1;
    for (int v = 0; v < group.count; ++v)
        if (IsCGIdSeen(group.first + v)) {
            j = v;
            break;
        }
    if (j < 0) {
        LockRender();
        Copy(screen, x, y, sheet, kFrameLocked);
        UnlockRender();
        return;
    }
    if (j > 0) {
        m_GroupSheet.reset();
        RECT rect{};
        m_GroupSheet.reset(LoadSprite(group.thumbnail, nullptr, 0, -1, &rect, 0, 0));
        LockRender();
        // j counts within the group's own sheet, whereas the page's sheet below is indexed by
        // cell. Variation 5 is taken from x 228, y 128.
        Copy(screen, x + kThumbInset, y + kThumbInset, m_GroupSheet.get(), Thumbnail(j));
        UnlockRender();
    } else {
        LockRender();
        Copy(screen, x + kThumbInset, y + kThumbInset, m_PageSheet, Thumbnail(b));
        UnlockRender();
    }
    m_Seen[static_cast<size_t>(b)] = true;
    if (group.count <= 1) return;
    const int n = CountSeenVariations(group.first, group.count);
    const int c = group.count;
    LockRender();
    // The counter shows two digits at most and drops a leading zero. With 7 of 12 seen, the 7 is
    // at x + 156, the slash at x + 173, the 1 at x + 187 and the 2 at x + 205.
    if ((n % 100) / 10 != 0) Over(screen, x + 133, y + 95, sheet, LargeDigit((n % 100) / 10));
    Over(screen, x + 156, y + 98, sheet, LargeDigit(n % 10));
    Over(screen, x + 173, y + 99, sheet, kSlash);
    if ((c % 100) / 10 != 0) {
        Over(screen, x + 187, y + 107, sheet, SmallDigit((c % 100) / 10));
        Over(screen, x + 205, y + 107, sheet, SmallDigit(c % 10));
    } else {
        Over(screen, x + 187, y + 107, sheet, SmallDigit(c % 10));
    }
    UnlockRender();
}

// Cells are marked by moving the one cursor sprite over them, the other controls by copying the
// row of their state into m_Screen. Id -1 matches no branch, so callers can pass it for "nothing
// hovered".
void CCGMode::DrawArea(int id, int state, bool redraw) {
    if (!m_Running || !PartsReady()) return;
    ILayer* sheet = m_PartsSheet.get();
    CSpriteLayer* screen = m_Screen.get();
    LockRender();
    if (id >= 0 && id < kCells) {
        if (m_Seen[static_cast<size_t>(id)]) {
            if (state == 0) {
                m_Cursor->SetVisible(0);
            } else if (state == 1) {
                m_Cursor->SetPosition(CellX(id), CellY(id));
                Copy(m_Cursor.get(), 0, 0, sheet, kCursorHovered);
                m_Cursor->SetVisible(1);
            } else if (state == 2) {
                // Only the picture changes here; the cursor's place and visibility are those the
                // hovered state gave it.
                Copy(m_Cursor.get(), 0, 0, sheet, kCursorPressed);
            }
        }
    } else if (id == kPreviousPage) {
        // On the first page row 3 overrides the state asked for, so hovering cannot light the
        // arrow. Its picture then starts at 104 + 3 * 56 = 272 on the sheet.
        Copy(screen, kArrowX, kPreviousY, sheet, Row(kGalleryPrevious, m_Page == 0 ? 3 : state));
    } else if (id == kNextPage) {
        Copy(screen, kArrowX, kNextY, sheet, Row(kGalleryNext, m_Page == kPages - 1 ? 3 : state));
    } else if (id >= kFirstPageButton && id < kFirstPageButton + kPages) {
        const int p = id - kFirstPageButton;
        Copy(screen, kArrowX, kPageButtonY + kPageButtonStep * p, sheet, PageButton(p, state, p == m_Page));
    } else if (id == kFirstTab + 1 || id == kFirstTab + 2) {
        const int t = id - kFirstTab;
        Copy(screen, kTabX, t == 1 ? kSceneTabY : kMusicTabY, sheet,
             Row(t == 1 ? kSceneTab : kMusicTab, IsTabAvailable(t) ? state : 3));
    } else if (id == kBackArea) {
        Copy(screen, kBackX, kBackY, sheet, Row(cg_sheet::kBack, state));
    }
    UnlockRender();
    if (redraw) RedrawIfRendererReady();
}

void CCGMode::RefreshPage() {
    if (m_Cursor) m_Cursor->SetVisible(0);
    BuildPage(m_Page, true);
}

void CCGMode::Update() {
    if (m_Document && m_Document->GetSystemInt(SV_CG_OPEN_VIEWER) == 1) {
        // A script asked for a group's viewer: the cell is decided without a sound. The
        // request is used up whether or not that cell holds a seen group.
        const int cell = m_Document->GetSystemInt(SV_CG_OPEN_CELL) % 16;
        // Remainders from 12 to 15 and negative ones name no cell; they become -1, which Decide
        // ignores.
        m_Hovered = cell >= 0 && cell < kCells ? cell : -1;
        Decide();
        m_Document->SetSystemInt(SV_CG_OPEN_VIEWER, 0);
        if (!m_Running) return;
    }
    const int id = HitTest();
    if (id == m_Hovered) return;
    // The old area is reset before the new one is lit. Cells share one cursor, so the opposite
    // order would hide the cursor just shown.
    DrawArea(m_Hovered, 0, true);
    m_Hovered = id;
    DrawArea(id, 1, true);
    if (id == -1) RedrawIfRendererReady();
}

void CCGMode::Press(int id) {
    PlayDecideSound(4);
    DrawArea(id, 2, true);
}

void CCGMode::TurnTo(int page) {
    m_Page = page;
    RefreshPage();
    // The rebuilt page shows its controls in their normal state. Forgetting the hovered id makes
    // the next Update draw the hover again even if the pointer has not moved.
    m_Hovered = -1;
}

// An unseen cell returns without effect. An arrow at its end of the pages and the button of the
// page shown neither press nor turn, and fall through to the base call at the bottom.
void CCGMode::Decide() {
    const int id = m_Hovered;
    if (id == -1) return;
    if (id >= 0 && id < kCells) {
        if (!m_Seen[static_cast<size_t>(id)]) return;
        const bool automatic = m_Document && m_Document->GetSystemInt(SV_CG_OPEN_VIEWER) == 1;
        OpenViewer(id, automatic);
        return;
    }
    if (id == kPreviousPage) {
        if (m_Page != 0) {
            Press(id);
            ISelect::Decide();
            TurnTo(m_Page - 1);
            return;
        }
    } else if (id == kNextPage) {
        if (m_Page != kPages - 1) {
            Press(id);
            ISelect::Decide();
            TurnTo(m_Page + 1);
            return;
        }
    } else if (id >= kFirstPageButton && id < kFirstPageButton + kPages) {
        const int p = id - kFirstPageButton;
        if (p != m_Page) {
            Press(id);
            ISelect::Decide();
            TurnTo(p);
            return;
        }
    } else if (id == kBackArea) {
        DecideBack(id);
    } else if (id == kFirstTab + 1 || id == kFirstTab + 2) {
        const int t = id - kFirstTab;
        DrawArea(id, 2, true);
        DecideTab(id, t, SV_CG_VIEWER_PAGE, SV_CG_TAB);
        return;
    }
    ISelect::Decide();
}

void CCGMode::OpenViewer(int cell, bool automatic) {
    if (automatic) {
        m_Document->SetSystemInt(SV_CG_OPEN_VIEWER, 0);
    } else {
        Press(cell);
        ISelect::Decide();
        if (m_Cursor) m_Cursor->SetVisible(0);
        // A viewer opened by hand starts at its first page; an automatic one keeps the page
        // already stored in the variable.
        if (m_Document) m_Document->SetSystemInt(SV_CG_VIEWER_PAGE, 0);
    }
    SELECT_RESULT result;
    {
        // The inner block destroys the viewer, and so frees its sprites, before the window is
        // checked below.
        CCGView view(cell + kCells * m_Page, m_PartsSheet.get(), this);
        result = view.Run();
        ISelect::Cancel();
        // The viewer returns its group times 256, and 3072 is 12 * 256: group 29 gives 7424 / 3072
        // = page 2. No rebuild follows, since the viewer's BuildPage has the gallery rebuilt when
        // the group lies on another page.
        m_Page = result.value / 3072;
        m_Hovered = -1;
    }
    // A viewer ended by the window closing leaves no window to track the pointer in.
    if (!FindView() || !Pump()) m_Running = 0;
}

// A positive turn goes to the previous page and a negative one to the next; at either end the turn
// is dropped without wrapping.
void CCGMode::OnWheel(int delta) {
    if (delta == 0) return;
    if (delta > 0 && m_Page > 0)
        TurnTo(m_Page - 1);
    else if (delta < 0 && m_Page < kPages - 1)
        TurnTo(m_Page + 1);
    ResetWheel();
}

// The right-hand controls form a chain, 256, then 512 to 518, then 257 and 768, which this walks
// backwards. The top row of cells has no branch, so its target stays -1.
void CCGMode::OnUpKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 4 && h < kCells) to = h - 4;
    else if (h == kNextPage) to = kFirstPageButton + kPages - 1;
    else if (h > kFirstPageButton && h < kFirstPageButton + kPages) to = h - 1;
    else if (h == kFirstPageButton) to = kPreviousPage;
    else if (h == kBackArea) to = kNextPage;
    else if (h == kFirstTab + 2) to = kFirstTab + 1;
    MoveTo(to, KEY_UP);
}

// Cells 0 to 7 move down a row only when that cell is present; the bottom row leads to the back
// button. The right-hand chain is walked forwards.
void CCGMode::OnDownKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h <= 7) to = IsCellPresent(h + 4) ? h + 4 : -1;
    else if (h >= 8 && h < kCells) to = kBackArea;
    else if (h == kPreviousPage) to = kFirstPageButton;
    else if (h == kNextPage) to = kBackArea;
    else if (h >= kFirstPageButton && h < kFirstPageButton + kPages - 1) to = h + 1;
    else if (h == kFirstPageButton + kPages - 1) to = kNextPage;
    else if (h == kFirstTab + 1) to = kFirstTab + 2;
    MoveTo(to, KEY_DOWN);
}

// The first column leads out to the scene tab. The arrows and page buttons lead back to cell 3, or
// to cell 1 when cell 3 is not present.
void CCGMode::OnLeftKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h < kCells) to = h % 4 == 0 ? kFirstTab + 1 : h - 1;
    else if (h == kPreviousPage || h == kNextPage || (h >= kFirstPageButton && h < kFirstPageButton + kPages))
        to = IsCellPresent(3) ? 3 : 1;
    MoveTo(to, KEY_LEFT);
}

// The last column leads out to the first page button; within a row the next cell must be present,
// or the target stays -1.
void CCGMode::OnRightKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h < kCells) to = h % 4 == 3 ? kFirstPageButton : IsCellPresent(h + 1) ? h + 1 : -1;
    else if (h == kBackArea || h == kFirstTab + 1 || h == kFirstTab + 2) to = 0;
    MoveTo(to, KEY_RIGHT);
}
