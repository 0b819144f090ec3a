// The gallery's viewer: the grid of a group's variations, the full-screen composition and
// the stepping through every seen variation.
#include "screens/cg_view.h"

#include <algorithm>

#include "core/exceptions.h"
#include "core/redraw.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "render/anime_command.h"
#include "render/sprite.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"
#include "scene/select_keys.h"
#include "screens/cg_mode.h"
#include "screens/cg_sheet.h"
#include "script/pelmor_doc.h"

using namespace cg_sheet;

namespace {

// Runs the viewer of one group, which switches between a grid of variations and a single
// full-screen picture; m_FullView tells which is up. BuildPage draws the grid with its controls
// and makes the area map that hovering and the keys depend on. Deciding a seen cell calls ShowCG,
// which composes the picture and has OpenAnimation fade it in. NextSeen and PrevSeen step on from
// m_Current and may change m_Group; Cancel, or running out of pictures, returns to the grid. The
// result carries the group, from which the gallery derives its page.
constexpr int kPreviousPage = 256, kNextPage = 257, kBackArea = 768;
constexpr int kBarY = 655;
constexpr int kAnimationSteps = 12;
// The one event picture composed over white; every other lies on opaque black.
constexpr const char* kWhiteGroundPicture = "ev67_01.akb";
// Pure green in an overlay lets the picture below show.
constexpr uint32_t kOverlayKey = 0xFF00FF00;
// Black at alpha 0xCB, which is 203 of 255 or about four fifths opaque.
constexpr uint32_t kVeil = 0xCB000000;

}  // namespace

// Loads from the document's layer archive into a sprite the caller supplies. Without a document,
// an archive or a sprite it returns null and leaves rect as it was.
CSpriteLayer* LoadPictureSprite(const std::string& name, CSpriteLayer* sprite, RECT* rect) {
    CPelmorDoc* doc = GetDocument();
    CSpriteLayerFile* loader = doc ? doc->GetLayerArchive() : nullptr;
    if (!loader || !sprite) return nullptr;
    return loader->LoadSprite(name, sprite, 0, -1, rect, 0, 0, 0);
}

CCGView::CCGView(int group, CSpriteLayer* partsSheet, CCGMode* gallery)
    : m_Group(group), m_GalleryPage(group / 12), m_PartsSheet(partsSheet), m_Gallery(gallery), m_Table(BuildCGTable()) {
    // A group outside the table (which no cell gives) shows the last group.
    const int groups = static_cast<int>(m_Table.size()) - 1;
    // The table's last row is an end row and not a group, hence the size less one: with 80 rows
    // the groups are 0 to 78, and 79 would become 78.
    if (m_Group < 0 || m_Group >= groups) m_Group = std::max(0, groups - 1);
}

CCGView::~CCGView() { FreeParts(); }

SELECT_RESULT CCGView::Run() { return RunExtrasModal(*this); }

int CCGView::CreateParts() {
    try {
        m_Grid.reset(CreateSprite(0, 0, 1280, 720, 5, kOnScreenKind));
        m_Bar.reset(CreateSprite(0, kBarY, 1280, 65, 6, kOnScreenKind));
        m_View.reset(CreateSprite(0, 0, 1280, 720, 7, kOnScreenKind));
        m_Cursor.reset(CreateSprite(0, 0, kCellWidth, kCellHeight, 7, kOnScreenKind));
    } catch (const CExecException&) {
        return 0;
    }
    return PartsReady() && m_PartsSheet ? 1 : 0;
}

void CCGView::FreeParts() {
    m_Grid.reset();
    m_View.reset();
    m_Bar.reset();
    m_Cursor.reset();
    m_ThumbnailSheet.reset();
}

// The range checks come before the table is indexed, so the stepping methods can ask about an end
// row or an empty group and simply get false.
bool CCGView::IsSeen(int group, int v) const {
    if (group < 0 || IsEndRow(group) || v < 0 || v >= GroupCount(group)) return false;
    return IsCGIdSeen(m_Table[static_cast<size_t>(group)].first + v);
}

void CCGView::PlayAlpha(CSpriteLayer* sprite, int from, int to, bool showPart) {
    ANIME_COMMAND command;
    command.Flags = ANIME_ALPHA | (showPart ? ANIME_SHOW : 0u);
    command.StepCount = kAnimationSteps;
    command.AlphaFrom = static_cast<uint8_t>(from);
    command.AlphaTo = static_cast<uint8_t>(to);
    command.ShowValue = 0;
    // Commands left from an earlier fade are dropped, so that only this one plays. Callers count
    // on the wait at the end, since they hide or show sprites right after the call.
    sprite->ClearAnime();
    sprite->AddAnimeCommand(command);
    PlaySpriteAndWait(sprite);
}

void CCGView::Enter() {
    m_Running = 1;
    m_Hovered = -1;
    if (!CreateParts()) {
        // Without its sprites the viewer can show nothing: it ends as its back button would.
        App().MessageBox("CGビューの作成に失敗しました", MB_OK);
        m_Running = 0;
        // Even on failure the value has to be the group times 256, because the gallery computes
        // its page from it.
        m_Result = {0, m_Group * 256, {}};
        return;
    }
    // The page of system variable 17 (counted in fifteens), within the group's pages.
    const int pages = (GroupCount(m_Group) + 11) / 12;
    int page = m_Document ? m_Document->GetSystemInt(SV_CG_VIEWER_PAGE) / 15 : 0;
    // Thirteen variations make (13 + 11) / 12 = 2 pages, so a stored value of 30, page 2, is
    // brought back to page 1.
    page = std::clamp(page, 0, pages - 1);
    BuildPage(m_Group, page);
    m_Grid->SetVisible(1);
    m_Bar->SetVisible(1);
    RedrawIfRendererReady();
    CSpriteLayer* cover = FindSpriteLayer(6);
    // The cover fades only once the grid and bar are built and visible, so it uncovers a finished
    // page.
    if (cover && cover->IsVisible() == 1) PlayAlpha(cover, 255, 0, true);
}

void CCGView::BuildPage(int group, int page) {
    if (!PartsReady()) return;
    m_Cursor->SetVisible(0);
    m_Seen.fill(false);
    m_Present.fill(false);
    const CG_TABLE_ENTRY& entry = m_Table[static_cast<size_t>(group)];
    // The last page may be partly filled: 30 variations leave 30 - 24 = 6 cells on page 2. The
    // grid's origin depends on this number.
    const int n = std::clamp(entry.count - 12 * page, 0, kCells);
    m_CellCount = n;
    const int x0 = GridX(n), y0 = GridY(n);
    m_ThumbnailSheet.reset();
    std::vector<AREA_RECORD> areas;
    ILayer* sheet = m_PartsSheet;
    LockRender();
    m_Grid->FillRect(0, 0, 1280, 720, kVeil, 1);
    Blend(m_Grid.get(), 0, kBarY, sheet, kViewerBand);
    m_View->ILayer::SetAlpha(0, 0, 1280, 720, 0);
    // The bar starts out transparent because digits are laid over it below; without this the
    // previous page's number would show behind the new one.
    m_Bar->ILayer::SetAlpha(0, 0, 1280, 65, 0);
    m_View->SetPosition(0, 0);
    UnlockRender();
    RECT rect{};
    m_ThumbnailSheet.reset(LoadSprite(entry.thumbnail, nullptr, 0, -1, &rect, 0, 0));
    LockRender();
    for (int i = 0; i < n; ++i) {
        const int v = 12 * page + i;
        const int x = x0 + 239 * (i % 4), y = y0 + 139 * (i / 4);
        m_Present[static_cast<size_t>(i)] = true;
        if (IsCGIdSeen(entry.first + v)) {
            Over(m_Grid.get(), x, y, sheet, kFrameSeen);
            // v counts through all the group's pages, as its sheet does: page 1, cell 2 is v = 14,
            // found at x 456, y 384 on the sheet.
            Over(m_Grid.get(), x + kThumbInset, y + kThumbInset, m_ThumbnailSheet.get(), Thumbnail(v));
            m_Seen[static_cast<size_t>(i)] = true;
        } else {
            Over(m_Grid.get(), x, y, sheet, kFrameLocked);
        }
        // Locked cells get an area too, so the keys can pass over them; DrawArea and Decide
        // consult m_Seen before they react.
        areas.push_back({i, x, y, x + kCellWidth, y + kCellHeight});
    }
    UnlockRender();
    // The page count and m_Page must both be set before the arrows are drawn, since DrawArea
    // compares them to pick the disabled picture.
    m_PageCount = (entry.count + 11) / 12;
    if (group / 12 != m_GalleryPage) {
        // Stepping can carry the viewer into a group of another gallery page, for example from
        // group 23 to 24, which is page 2. The gallery behind is rebuilt to match.
        if (m_Gallery) m_Gallery->BuildPage(group / 12, true);
        m_GalleryPage = group / 12;
    }
    m_Page = page;
    if (m_PageCount > 1) {
        DrawArea(kPreviousPage, 0, false);
        // Areas are in screen coordinates while the arrow is drawn in the bar's: at 381, 3 with a
        // size of 55 by 58 it covers 381 to 436 and, after adding 655, 658 to 716.
        areas.push_back({kPreviousPage, 381, 658, 436, 716});
        LockRender();
        Blend(m_Grid.get(), 625, 662, sheet, kPageIndicator);
        const int shown = page + 1;
        // Tens digits appear from 10 on. Page index 1 of 3 puts a 2 at 620, the slash at 637 and a
        // 3 at 669.
        if (shown > 9) Over(m_Bar.get(), 597, 12, sheet, LargeDigit((shown / 10) % 10));
        Over(m_Bar.get(), 620, 12, sheet, LargeDigit(shown % 10));
        Over(m_Bar.get(), 637, 16, sheet, kSlash);
        if (m_PageCount > 9) Over(m_Bar.get(), 651, 24, sheet, SmallDigit((m_PageCount / 10) % 10));
        Over(m_Bar.get(), 669, 24, sheet, SmallDigit(m_PageCount % 10));
        UnlockRender();
        DrawArea(kNextPage, 0, false);
        areas.push_back({kNextPage, 862, 658, 917, 716});
    }
    DrawArea(kBackArea, 0, false);
    areas.push_back({kBackArea, 1165, 664, 1213, 712});
    // The whole map is replaced, so a group with a single page keeps no arrow areas from the one
    // before.
    m_AreaMap.SetRecords(std::move(areas));
}

void CCGView::DrawArea(int id, int state, bool redraw) {
    if (!PartsReady()) return;
    ILayer* sheet = m_PartsSheet;
    LockRender();
    if (id >= 0 && id < kCells) {
        if (state == 0) {
            m_Cursor->SetVisible(0);
        } else if (m_Seen[static_cast<size_t>(id)]) {
            // A cell's place varies with the number of cells on the page, so it is read from the
            // area map, which BuildPage must have set by then.
            if (const AREA_RECORD* cell = m_AreaMap.Find(id)) {
                if (state == 1) {
                    m_Cursor->SetPosition(cell->left, cell->top);
                    Copy(m_Cursor.get(), 0, 0, sheet, kCursorHovered);
                    m_Cursor->SetVisible(1);
                } else if (state == 2) {
                    Copy(m_Cursor.get(), 0, 0, sheet, kCursorPressed);
                }
            }
        }
    } else if (id == kPreviousPage) {
        Copy(m_Bar.get(), 381, 3, sheet, Row(kViewerPrevious, m_Page == 0 ? 3 : state));
    } else if (id == kNextPage) {
        Copy(m_Bar.get(), 862, 3, sheet, Row(kViewerNext, m_Page == m_PageCount - 1 ? 3 : state));
    } else if (id == kBackArea) {
        Copy(m_Bar.get(), 1165, 9, sheet, Row(kBack, state));
    }
    UnlockRender();
    if (redraw) RedrawIfRendererReady();
}

void CCGView::Update() {
    // The full-screen picture has no areas to hover.
    if (m_FullView) return;
    const int id = HitTest();
    if (id == m_Hovered) return;
    DrawArea(m_Hovered, 0, true);
    m_Hovered = id;
    DrawArea(id, 1, true);
}

// Composes variation v in layer 2: the ground, then the base picture, then the overlays in slot
// order. Only the finished picture is copied into m_View and faded in. If the combination or a
// needed layer is missing, nothing changes on the screen.
void CCGView::ShowCG(int v) {
    const CG_TABLE_ENTRY& entry = m_Table[static_cast<size_t>(m_Group)];
    const CG_COMBINATION* row = FindCGCombination(entry.first + v);
    CSpriteLayer* scratch = FindSpriteLayer(5);
    CSpriteLayer* canvas = FindSpriteLayer(2);
    if (!row || !scratch || !canvas || !PartsReady()) return;
    RECT r{};
    const bool based = LoadPictureSprite(row->names[0], scratch, &r) != nullptr;
    LockRender();
    scratch->ILayer::SetAlpha(0, 0, 1280, 1439, 255);
    canvas->FillRect(0, 0, 1280, 720, EqualsIgnoringAsciiCase(row->names[0], kWhiteGroundPicture) ? 0xFFFFFFFF : 0xFF000000,
                     1);
    // The loaded rectangle gives source and target alike, so a picture smaller than the screen
    // keeps its place. If the base did not load, the overlays still go onto the plain ground.
    if (based) canvas->Copy(r.left, r.top, r.right - r.left, r.bottom - r.top, scratch, r.left, r.top, 0);
    canvas->ILayer::SetAlpha(0, 0, 1280, 720, 255);
    UnlockRender();
    // Every overlay slot up to the first empty one.
    for (int j = 1; j < 8 && row->names[j]; ++j) {
        RECT o{};
        if (!LoadSprite(row->names[j], scratch, 0, -1, &o, 0, 0)) continue;
        LockRender();
        // Overlays are loaded into the same scratch layer as the base, which is why the base must
        // already be on the canvas.
        canvas->ColorKeyBlend(o.left, o.top, o.right - o.left, o.bottom - o.top, scratch, o.left, o.top, kOverlayKey);
        UnlockRender();
    }
    LockRender();
    m_View->Copy(0, 0, 1280, 720, canvas, 0, 0, 1);
    UnlockRender();
    OpenAnimation();
    // Wheel movement gathered while composing and fading is discarded, so it does not step on to a
    // further picture.
    if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) mouse->SetWheel(0);
}

void CCGView::OpenAnimation() {
    if (!PartsReady()) return;
    CSpriteLayer* cover = FindSpriteLayer(6);
    // While the cover is visible a fade would not be seen, so the sprites are switched at once.
    if (cover && cover->IsVisible()) {
        m_View->SetVisible(1);
        m_Bar->SetVisible(0);
        m_Grid->Hide();
        return;
    }
    m_View->SetVisible(1);
    PlayAlpha(m_View.get(), 0, 255, false);
    m_Cursor->SetVisible(0);
    m_Bar->SetVisible(0);
    // The grid is hidden only after the fade, because it lies behind the incoming picture; when
    // stepping it holds the previous picture, which gives a cross-fade.
    m_Grid->Hide();
}

void CCGView::CloseAnimation() {
    if (!PartsReady() || !m_View->IsVisible()) return;
    // Grid and bar are shown before the picture fades, so that they appear behind it as it goes.
    m_Grid->SetVisible(1);
    m_Bar->SetVisible(1);
    PlayAlpha(m_View.get(), 255, 0, false);
    m_View->SetVisible(0);
    RedrawIfRendererReady();
}

void CCGView::Leave() {
    if (!PartsReady() || !m_Grid->IsVisible()) return;
    m_Grid->SetVisible(0);
    m_Cursor->SetVisible(0);
    m_View->SetVisible(0);
    m_Bar->SetVisible(0);
    RedrawIfRendererReady();
}

void CCGView::Press(int id) {
    PlayDecideSound(4);
    DrawArea(id, 2, true);
}

// Used when stepping finds no further seen picture. The group is given by the caller because the
// search has already moved m_Group away from it.
void CCGView::BackToGrid(int group, int page) {
    m_Group = group;
    m_PageCount = (GroupCount(group) + 11) / 12;
    m_Page = page;
    BuildPage(group, page);
    CloseAnimation();
    m_Hovered = -1;
    // Clearing this lets Update and the arrow keys work on the grid again.
    m_FullView = 0;
}

// In full view a decision means the next seen picture. On the grid, an unseen cell does nothing,
// and an arrow at its end of the pages only reaches the base call at the bottom.
void CCGView::Decide() {
    if (m_FullView) {
        NextSeen();
        ISelect::Decide();
        return;
    }
    const int id = m_Hovered;
    if (id == -1) return;
    if (id >= 0 && id < kCells) {
        if (!m_Seen[static_cast<size_t>(id)]) return;
        Press(id);
        ISelect::Decide();
        m_Cursor->SetVisible(0);
        m_FullView = 1;
        // m_Current is the index within the group and not within the page: cell 2 on page 1 is
        // variation 14.
        m_Current = id + 12 * m_Page;
        if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) mouse->SetCursorId(-1);
        ShowCG(m_Current);
    } else if (id == kPreviousPage) {
        if (m_Page != 0) {
            Press(id);
            ISelect::Decide();
            BuildPage(m_Group, m_Page - 1);
            RedrawIfReady();
            m_Hovered = -1;
        }
    } else if (id == kNextPage) {
        if (m_Page != m_PageCount - 1) {
            Press(id);
            ISelect::Decide();
            BuildPage(m_Group, m_Page + 1);
            RedrawIfReady();
            m_Hovered = -1;
        }
    } else if (id == kBackArea) {
        Press(id);
        m_Result = {0, m_Group * 256, {}};
        m_Running = 0;
    }
    ISelect::Decide();
}

void CCGView::Cancel() {
    ISelect::Cancel();
    if (m_FullView) {
        // The grid opens on the page of the picture last shown, so variation 14 returns to page 1.
        // After stepping, m_Group may differ from the group the viewer was opened with.
        m_Page = m_Current / 12;
        BuildPage(m_Group, m_Page);
        CloseAnimation();
        m_Hovered = -1;
        m_FullView = 0;
        return;
    }
    m_Result = {0, m_Group * 256, {}};
    m_Running = 0;
}

// Looks for the next seen variation, going on into later groups. In a group of 4 with nothing seen
// after variation 1, m_Current reaches 4 and the search moves to variation 0 of the next group.
void CCGView::NextSeen() {
    const int g0 = m_Group, c0 = m_Current;
    for (;;) {
        ++m_Current;
        while (m_Current < GroupCount(m_Group) && !IsSeen(m_Group, m_Current)) ++m_Current;
        if (m_Current >= GroupCount(m_Group)) {
            m_Current = 0;
            ++m_Group;
        }
        // Variation 0 of a new group is tested here, because the increment at the top of the loop
        // would skip it. The end row stops the search before its count is asked for.
        if (IsEndRow(m_Group) || IsSeen(m_Group, m_Current)) break;
    }
    // Nothing seen follows, so the starting position is restored and the grid of that group is
    // shown.
    if (IsEndRow(m_Group)) {
        m_Current = c0;
        BackToGrid(g0, c0 / 12);
        return;
    }
    LockRender();
    // The grid sprite takes over the picture on show before ShowCG overwrites m_View, and so
    // serves as the backdrop of the next fade.
    m_Grid->Copy(0, 0, 1280, 720, m_View.get(), 0, 0, 1);
    UnlockRender();
    m_Grid->SetVisible(1);
    ShowCG(m_Current);
}

void CCGView::PrevSeen() {
    const int g0 = m_Group, c0 = m_Current;
    for (;;) {
        --m_Current;
        while (m_Current >= 0 && !IsSeen(m_Group, m_Current)) --m_Current;
        if (m_Current >= 0) break;
        if (m_Group == 0) {
            m_Current = c0;
            BackToGrid(g0, 0);
            return;
        }
        --m_Group;
        // One past the last variation, since the loop decrements before it tests: a group of 4 is
        // searched from 3 down to 0.
        m_Current = GroupCount(m_Group);
    }
    LockRender();
    m_Grid->Copy(0, 0, 1280, 720, m_View.get(), 0, 0, 1);
    UnlockRender();
    m_Grid->SetVisible(1);
    ShowCG(m_Current);
}

void CCGView::OnCtrlKey() {
    // Does not wait for the key's release, unlike OnBackspaceKey, so each call steps on.
    if (m_FullView) NextSeen();
}

void CCGView::OnBackspaceKey() {
    if (!m_FullView) return;
    PrevSeen();
    // Holding the key steps again at the repeat instead of at each poll.
    WaitReleaseOrRepeat(KEY_BACKSPACE);
}

// In full view the wheel steps through pictures, a negative turn forwards; on the grid it turns
// pages and stops at the first and last one.
void CCGView::OnWheel(int delta) {
    if (delta == 0) return;
    CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr;
    if (m_FullView) {
        if (delta < 0)
            NextSeen();
        else
            PrevSeen();
    } else if (delta > 0 && m_Page > 0) {
        BuildPage(m_Group, m_Page - 1);
        m_Hovered = -1;
        RedrawIfRendererReady();
    } else if (delta < 0 && m_Page < m_PageCount - 1) {
        BuildPage(m_Group, m_Page + 1);
        m_Hovered = -1;
        RedrawIfRendererReady();
    }
    if (mouse) mouse->SetWheel(0);
}

// With -1 the pointer stays where it is, yet the hover is still updated and the key's release
// awaited, so one press makes one move.
void CCGView::MoveTo(int id, int key) {
    if (id != -1) m_AreaMap.MoveCursorTo(id);
    Update();
    WaitRelease(key);
}

// The top row has no target. From the bar, the move goes to the last cell of the page, m_CellCount
// - 1.
void CCGView::OnUpKey() {
    if (m_FullView) return;
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 4 && h < kCells) to = h - 4;
    else if (h == kPreviousPage || h == kNextPage || h == kBackArea) to = m_CellCount - 1;
    MoveTo(to, KEY_UP);
}

// With 6 cells, cell 1 moves to 5, but cell 2 would need a cell 6 and goes to the bar instead: to
// the back button when there is one page, else to the previous arrow.
void CCGView::OnDownKey() {
    if (m_FullView) return;
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h <= 7 && h + 4 < m_CellCount) to = h + 4;
    else if (h >= 0 && h < kCells) to = m_PageCount == 1 ? kBackArea : kPreviousPage;
    MoveTo(to, KEY_DOWN);
}

// Steps to the previous picture in full view. On the grid it stays within the row, and along the
// bar it goes from back to next to previous.
void CCGView::OnLeftKey() {
    if (m_FullView) {
        PrevSeen();
        return;
    }
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h < kCells && h % 4 != 0) to = h - 1;
    else if (h == kNextPage) to = kPreviousPage;
    else if (h == kBackArea) to = kNextPage;
    MoveTo(to, KEY_LEFT);
}

// Mirrors OnLeftKey, with the extra check that the next cell exists: with 6 cells, cell 5 has no
// target to its right.
void CCGView::OnRightKey() {
    if (m_FullView) {
        NextSeen();
        return;
    }
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h < kCells && h % 4 != 3 && h + 1 < m_CellCount) to = h + 1;
    else if (h == kPreviousPage) to = kNextPage;
    else if (h == kNextPage) to = kBackArea;
    MoveTo(to, KEY_RIGHT);
}
