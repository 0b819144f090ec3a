// The scene replay's pages, its preview animation and its input.
#include "screens/scene_mode.h"

#include <algorithm>
#include <cstdio>

#include "core/app_task.h"
#include "core/config_accessors.h"
#include "core/config_keys.h"
#include "core/exceptions.h"
#include "core/get_time.h"
#include "core/win_app.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "render/sprite.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/select_keys.h"
#include "screens/cg_sheet.h"
#include "script/pelmor_doc.h"

using cg_sheet::Piece;
using cg_sheet::Row;

namespace {

// System variables: the page to open on (and to return to), the tab chosen.
constexpr size_t kPageVariable = 17, kTabVariable = 19;

constexpr int kPreviousPage = 256, kNextPage = 257, kFirstPageButton = 512, kBackArea = 768;
constexpr int kGalleryTab = 2560, kMusicTab = 2562;
constexpr int kSoundChannel = 4;

// Pieces of "SceneMode_p.akb" and where they are drawn.
constexpr Piece kSlotSeen{474, 104, 312, 178};
// AnimatePreview blends one of these two overlays over the finished preview. They cover the slot's
// whole 312 × 178, so the frame and the thumbnail both lie beneath.
constexpr Piece kOverlayHovered{474, 282, 312, 178};
constexpr Piece kOverlayChosen{474, 460, 312, 178};
constexpr Piece kSlotLocked{474, 638, 312, 178};
constexpr Piece kPrevious{1186, 104, 80, 56};
constexpr Piece kNext{1266, 104, 80, 56};
constexpr Piece kBack{1346, 104, 48, 48};
constexpr Piece kGalleryTabPiece{0, 0, 158, 129};
constexpr Piece kMusicTabPiece{316, 0, 158, 129};
constexpr Piece kOwnTab{158, 258, 158, 129};
constexpr Piece kBand{0, 855, 1280, 65};
// The right-hand column is stacked without overlap: the previous arrow covers y 274-330, the page
// buttons 336-378 and 382-424, and the next arrow starts at 430. The Up and Down keys follow this
// order.
constexpr int kArrowX = 1148, kPreviousY = 274, kNextY = 430;
constexpr int kPageButtonY = 336, kPageButtonStep = 46;
constexpr int kBackX = 1165, kBackY = 664;
constexpr int kTabX = 2, kGalleryTabY = 196, kOwnTabY = 328, kMusicTabY = 460;
constexpr int kBandY = 655;
// Page button j in row r; the page shown has a picture of its own.
Piece PageButton(int j, int row, bool shown) { return {786 + 80 * j, shown ? 188 : 104 + 42 * row, 80, 42}; }

// Thumbnails of the slots and frames of the previews.
constexpr int kThumbWidth = 306, kThumbHeight = 172, kThumbInset = 3;
// The preview frames lie side by side at x 0, 306 and 612, so three of them need 918 × 172 of this
// sheet.
constexpr int kPreviewSheetWidth = 1068, kPreviewSheetHeight = 200;
// Each frame holds a second and then cross-fades into the next for a second; the first
// cross-fade begins half a second after the hover.
constexpr uint32_t kHoldMs = 1000, kFadeMs = 1000, kFirstHoldMs = 500;

}  // namespace

// Page 1, slot 3 is scene 9, the last one; slots 4 and 5 would be scenes 10 and 11 and get -1,
// which DrawPage takes as an empty place.
int CHScMode::SceneFlag(int scene) {
    return scene >= 0 && scene < kSceneCount ? kFirstSceneFlag + scene : -1;
}

CHScMode::CHScMode() { CurrentExtrasMode = 1; }

// Both calls do no harm after an earlier release: m_TaskListed and m_Counted record what is still
// held.
CHScMode::~CHScMode() {
    RemoveTask();
    ReleaseParts();
}

int CHScMode::CreateParts() {
    if (!AddRefParts()) return 0;
    // Noted before anything is loaded, so that ReleaseParts gives the reference back even when
    // loading fails halfway.
    m_Counted = true;
    m_Page = -1;
    try {
        RECT rect{};
        m_PageSheet.reset(LoadSprite("SceneMode_p.akb", nullptr, 0, -1, &rect, 0, 0));
        m_ThumbSheet.reset(LoadSprite("scene_thumb.akb", nullptr, 0, -1, &rect, 0, 0));
        m_PreviewSheet.reset(CreateSprite(0, 0, kPreviewSheetWidth, kPreviewSheetHeight, -1, 0));
        m_Screen.reset(CreateSprite(0, 0, 1280, 720, 0, cg_sheet::kOnScreenKind));
        m_Preview.reset(CreateSprite(0, 0, kPreviewWidth, kPreviewHeight, 1, cg_sheet::kOnScreenKind));
    } catch (const CExecException&) {
        return 0;
    }
    // A sprite that came back null without an exception is caught here; the drawing methods rely
    // on all five being present.
    m_PartsMade = m_PageSheet && m_ThumbSheet && m_PreviewSheet && m_Screen && m_Preview;
    if (m_Preview) m_Preview->SetVisible(0);
    return m_PartsMade ? 1 : 0;
}

void CHScMode::ReleaseParts() {
    // The flag keeps the shared count right when ReleaseParts runs again, as it does from the
    // destructor.
    if (m_Counted) IOmakeParts::ReleaseParts();
    m_Counted = false;
    m_PartsMade = false;
    // The task may not draw into sprites that are going.
    RemoveTask();
    LockRender();
    m_Screen.reset();
    m_Preview.reset();
    m_ThumbSheet.reset();
    m_PreviewSheet.reset();
    m_PageSheet.reset();
    UnlockRender();
}

void CHScMode::RemoveTask() {
    if (!m_TaskListed) return;
    if (CAppTask* list = App().GetTaskList()) list->Remove(&m_Task);
    m_TaskListed = false;
}

void CHScMode::Enter() {
    ResetWheel();
    m_AreaMap.Load("scmode.area");
    m_Running = 1;
    m_Hovered = -1;
    m_Result = {0, -1, {}};
    {
        CCriticalSectionLock lock(&m_PreviewLock);
        m_ChosenScene = -1;
    }
    if (!PartsReady()) {
        // Nothing can be drawn: the screen ends as its back button would end it.
        m_Running = 0;
        return;
    }
    // A page outside the two (a script's or an old save's value) opens the nearer one.
    const int page = m_Document ? std::clamp(m_Document->GetSystemInt(kPageVariable), 0, kPages - 1) : 0;
    // The band goes into sprite layer 0, not into the screen sprite, so the clearing in DrawPage
    // does not touch it and once per Enter is enough.
    if (CSpriteLayer* screen = FindSpriteLayer(0)) {
        LockRender();
        cg_sheet::Blend(screen, 0, kBandY, m_PageSheet.get(), kBand);
        UnlockRender();
    }
    DrawPage(page, false);
    DrawPercent(m_PageSheet.get(), GetScenePercent());
    OpenAnimation();
    if (CAppTask* list = App().GetTaskList()) {
        list->Add(&m_Task);
        m_TaskListed = true;
    }
}

void CHScMode::OpenAnimation() { LiftCurtain(m_Screen.get()); }

void CHScMode::Leave() {
    // Done first and outside the render lock: the tick runs under the task list's lock and then
    // the render lock, so removing the task while holding the render lock would take the two in
    // the opposite order and could deadlock.
    RemoveTask();
    LowerCurtain();
    HidePreview();
    if (m_Screen) m_Screen->SetVisible(0);
}

void CHScMode::CloseAnimation() {
    if (m_Screen && m_Screen->IsVisible()) m_Screen->SetVisible(0);
}

void CHScMode::HidePreview() {
    // The render lock comes before the preview lock, the same order the tick meets them in;
    // swapping them could deadlock with the task thread.
    LockRender();
    {
        CCriticalSectionLock lock(&m_PreviewLock);
        m_PreviewScene = -1;
        if (m_Preview) m_Preview->SetVisible(0);
    }
    UnlockRender();
}

int CHScMode::GetPreviewScene() {
    CCriticalSectionLock lock(&m_PreviewLock);
    return m_Preview && m_Preview->IsVisible() ? m_PreviewScene : -1;
}

void CHScMode::DrawPage(int page, bool redraw) {
    if (!PartsReady()) return;
    page = std::clamp(page, 0, kPages - 1);
    ILayer* sheet = m_PageSheet.get();
    CSpriteLayer* screen = m_Screen.get();
    m_Page = page;
    // Both arrays describe the page shown only. Decide and the arrow keys read them, so they are
    // rebuilt together with the picture.
    m_Seen.fill(false);
    m_Exists.fill(false);
    LockRender();
    screen->FillRect(0, 0, 1280, 720, 0, 1);
    for (int s = 0; s < kSlots; ++s) {
        const int flag = SceneFlag(kSlots * page + s);
        if (flag < 0) continue;
        m_Exists[static_cast<size_t>(s)] = true;
        if (GetByteFlag(flag) != 0) {
            cg_sheet::Copy(screen, SlotX(s), SlotY(s), sheet, kSlotSeen);
            // The thumbnail sheet has three columns and two rows per page: page 1, slot 3 lies at
            // x 0, y 2 × 172 + 172 = 516.
            const Piece thumb{kThumbWidth * (s % 3), 2 * kThumbHeight * page + kThumbHeight * (s / 3), kThumbWidth,
                              kThumbHeight};
            cg_sheet::Copy(screen, SlotX(s) + kThumbInset, SlotY(s) + kThumbInset, m_ThumbSheet.get(), thumb);
            m_Seen[static_cast<size_t>(s)] = true;
        } else {
            cg_sheet::Copy(screen, SlotX(s), SlotY(s), sheet, kSlotLocked);
        }
    }
    cg_sheet::Copy(screen, kTabX, kOwnTabY, sheet, kOwnTab);
    UnlockRender();
    for (int id : {kPreviousPage, kNextPage, kFirstPageButton, kFirstPageButton + 1, kGalleryTab, kMusicTab, kBackArea})
        SetAreaFrame(id, 0, false);
    if (redraw) RedrawIfRendererReady();
}

// Row 0 is the idle picture, 1 the hovered and 2 the pressed one; row 3 is used for a control that
// leads nowhere at present. An id that matches no branch, such as -1, draws nothing.
void CHScMode::SetAreaFrame(int id, int row, bool redraw) {
    if (!PartsReady()) return;
    ILayer* sheet = m_PageSheet.get();
    CSpriteLayer* screen = m_Screen.get();
    LockRender();
    if (id >= 0 && id < kSlots) {
        // Locked and empty slots have no hover picture, so only a seen slot touches the preview.
        if (m_Seen[static_cast<size_t>(id)]) {
            CCriticalSectionLock lock(&m_PreviewLock);
            if (row != 0) {
                m_Preview->SetPosition(SlotX(id), SlotY(id));
                // Any row but 0 starts the preview again from its first frame, so a press also
                // reloads the sheet and restarts the timing.
                AnimatePreview(kSlots * m_Page + id);
            } else {
                m_PreviewScene = -1;
                m_Preview->SetVisible(0);
            }
        }
    } else if (id == kPreviousPage) {
        cg_sheet::Copy(screen, kArrowX, kPreviousY, sheet, Row(kPrevious, m_Page == 0 ? 3 : row));
    } else if (id == kNextPage) {
        cg_sheet::Copy(screen, kArrowX, kNextY, sheet, Row(kNext, m_Page == kPages - 1 ? 3 : row));
    } else if (id == kFirstPageButton || id == kFirstPageButton + 1) {
        const int j = id - kFirstPageButton;
        // The button of the page shown ignores `row` and uses the picture at y 188, which is also
        // where row 2 lies (104 + 42 × 2).
        cg_sheet::Copy(screen, kArrowX, kPageButtonY + kPageButtonStep * j, sheet, PageButton(j, row, j == m_Page));
    } else if (id == kGalleryTab) {
        cg_sheet::Copy(screen, kTabX, kGalleryTabY, sheet, Row(kGalleryTabPiece, IsTabAvailable(0) ? row : 3));
    } else if (id == kMusicTab) {
        cg_sheet::Copy(screen, kTabX, kMusicTabY, sheet, Row(kMusicTabPiece, IsTabAvailable(2) ? row : 3));
    } else if (id == kBackArea) {
        cg_sheet::Copy(screen, kBackX, kBackY, sheet, Row(kBack, row));
    }
    UnlockRender();
    if (redraw) RedrawIfRendererReady();
}

// Starting and stepping share the drawing below: the first part only settles the current frame,
// the next one and the fade level. Each step repaints the whole preview, so nothing of the
// previous fade remains.
void CHScMode::AnimatePreview(int scene) {
    const uint32_t now = GetTime();
    int level = 0;
    int next = m_PreviewFrame;
    if (scene >= 0) {
        char name[32];
        std::snprintf(name, sizeof name, "scene_thumb%02d.akb", scene);
        RECT rect{};
        LoadSprite(name, m_PreviewSheet.get(), 0, -1, &rect, 0, 0);
        m_PreviewScene = scene;
        m_PreviewFrame = 0;
        // Backdating the start by 500 ms leaves half of the first 1000 ms hold. The subtraction is
        // unsigned, so it still works out when the clock is near zero or wraps.
        m_FrameStart = now - kFirstHoldMs;
        m_FrameCount = kFrames;
        next = 0;
    } else {
        const uint32_t elapsed = now - m_FrameStart;
        // During the hold the sprite already shows the right frame, so nothing is redrawn.
        if (elapsed <= kHoldMs) return;
        // 1500 ms after the frame's start the level is 500 × 255 / 1000 = 127, about half; from
        // 2000 ms on it stays at 255.
        level = static_cast<int>(std::min<uint32_t>((elapsed - kHoldMs) * 255 / kFadeMs, 255));
        next = (m_PreviewFrame + 1) % std::max(m_FrameCount, 1);
        // At full level the next frame becomes the current one and its hold starts now, not at the
        // scheduled time, so a late tick delays the cycle instead of skipping a frame. After frame
        // 2 comes (2 + 1) % 3 = 0.
        if (level == 255) {
            m_PreviewFrame = next;
            m_FrameStart = now;
        }
    }
    ILayer* sheet = m_PageSheet.get();
    CSpriteLayer* preview = m_Preview.get();
    const int frame = m_PreviewFrame;
    cg_sheet::Copy(preview, 0, 0, sheet, kSlotSeen);
    preview->Copy(kThumbInset, kThumbInset, kThumbWidth, kThumbHeight, m_PreviewSheet.get(), kThumbWidth * frame, 0,
                  1);
    // The two are equal at a start and just after a fade has ended; the plain copy above is then
    // the whole picture.
    if (next != frame)
        preview->CrossFade(kThumbInset, kThumbInset, kThumbWidth, kThumbHeight, m_PreviewSheet.get(),
                           kThumbWidth * next, 0, level, 1);
    cg_sheet::Blend(preview, 0, 0, sheet, m_PreviewScene == m_ChosenScene ? kOverlayChosen : kOverlayHovered);
    preview->SetVisible(1);
}

void CHScMode::Tick() {
    {
        CCriticalSectionLock lock(&m_PreviewLock);
        // Tested under the lock because the main thread may hide the preview between two ticks;
        // without a scene there is nothing to step.
        if (!m_Preview || !m_Preview->IsVisible() || m_PreviewScene < 0) return;
        AnimatePreview(-1);
    }
    m_Task.Dirty();
}

void CHScMode::UpdateHover() {
    const int id = HitTest();
    if (id == m_Hovered) return;
    // The old area is reset before the new one is lit: both slots share one preview sprite, and
    // the reverse order would hide the preview just started.
    SetAreaFrame(m_Hovered, 0, true);
    m_Hovered = id;
    SetAreaFrame(id, 1, true);
    if (id == -1) RedrawIfRendererReady();
}

void CHScMode::Press(int id) {
    PlayDecideSound(kSoundChannel);
    SetAreaFrame(id, 2, true);
}

// The preview is hidden first, as it belongs to a slot of the old page. Clearing m_Hovered makes
// the next UpdateHover treat the area under the pointer as new and light it, even if the pointer
// has not moved.
void CHScMode::TurnTo(int page) {
    HidePreview();
    DrawPage(page, true);
    m_Hovered = -1;
}

void CHScMode::Decide() {
    const int id = m_Hovered;
    if (id == -1) return;
    if (id >= 0 && id < kSlots) {
        // Locked and empty slots ignore the press without a sound.
        if (!m_Seen[static_cast<size_t>(id)]) return;
        PlayDecideSound(kSoundChannel);
        const int scene = id + kSlots * m_Page;
        m_Result = {0, scene, {}};
        {
            CCriticalSectionLock lock(&m_PreviewLock);
            // Set before the slot is redrawn, since AnimatePreview compares it with the preview's
            // scene to pick the chosen overlay.
            m_ChosenScene = scene;
        }
        SetAreaFrame(id, 2, true);
        ISelect::Decide();
        HidePreview();
        m_Running = 0;
        if (m_Document) m_Document->SetSystemInt(kPageVariable, m_Page);
        return;
    }
    // Stays -1 when the control would lead to the page already shown or past either end; such a
    // press turns no page and plays no sound here.
    int page = -1;
    if (id == kPreviousPage && m_Page != 0) page = m_Page - 1;
    else if (id == kNextPage && m_Page != kPages - 1) page = m_Page + 1;
    else if ((id == kFirstPageButton || id == kFirstPageButton + 1) && id - kFirstPageButton != m_Page)
        page = id - kFirstPageButton;
    if (page >= 0) {
        Press(id);
        ISelect::Decide();
        TurnTo(page);
        return;
    }
    if (id == kBackArea) {
        DecideBack(id);
    } else if (id == kGalleryTab || id == kMusicTab) {
        const int tab = id == kGalleryTab ? 0 : 2;
        SetAreaFrame(id, 2, true);
        DecideTab(id, tab, kPageVariable, kTabVariable);
        return;
    }
    ISelect::Decide();
}

void CHScMode::OnWheel(int delta) {
    // With two pages, 1 - m_Page is the other one: wheel up leaves page 1, wheel down leaves page
    // 0, and there is no wrapping.
    if ((delta > 0 && m_Page == 1) || (delta < 0 && m_Page == 0)) TurnTo(1 - m_Page);
    // The wheel is reset even when no page was turned, so movement at an end is not carried over.
    ResetWheel();
}

// In the four key handlers -1 means there is no target that way, and with nothing hovered each
// starts at slot 0.
void CHScMode::OnUpKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 3 && h < kSlots) to = h - 3;
    else if (h == kNextPage) to = kFirstPageButton + 1;
    else if (h == kFirstPageButton + 1) to = kFirstPageButton;
    else if (h == kFirstPageButton) to = kPreviousPage;
    else if (h == kBackArea) to = kNextPage;
    else if (h == kMusicTab) to = kGalleryTab;
    MoveTo(to, KEY_UP);
}

// Going down from the top row needs a check: on page 1, slot 0 leads to slot 3, but slots 1 and 2
// have nothing below them.
void CHScMode::OnDownKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h < 3) to = SlotExists(h + 3) ? h + 3 : -1;
    else if (h == kPreviousPage) to = kFirstPageButton;
    else if (h == kNextPage) to = kBackArea;
    else if (h == kFirstPageButton) to = kFirstPageButton + 1;
    else if (h == kFirstPageButton + 1) to = kNextPage;
    else if (h == kGalleryTab) to = kMusicTab;
    MoveTo(to, KEY_DOWN);
}

// No check is needed inside a row, because slots fill from the left and slot h - 1 exists whenever
// h does. The first column leads to the gallery tab.
void CHScMode::OnLeftKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h < kSlots) to = h % 3 != 0 ? h - 1 : kGalleryTab;
    else if (h == kPreviousPage || h == kNextPage || h == kFirstPageButton || h == kFirstPageButton + 1)
        to = SlotExists(2) ? 2 : 1;
    MoveTo(to, KEY_LEFT);
}

// The third column leads to the first page button. On page 1, slot 3 has no right neighbour, so
// the key finds no target there.
void CHScMode::OnRightKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h < kSlots) to = h % 3 == 2 ? kFirstPageButton : SlotExists(h + 1) ? h + 1 : -1;
    else if (h == kBackArea || h == kGalleryTab || h == kMusicTab) to = 0;
    MoveTo(to, KEY_RIGHT);
}
