// The save and load pages as the player sees them: the slot cells, the panels of the
// newest quick and automatic saves, page buttons, the scroll bar, delete mode and the
// status line, drawn from the sheet "save_p.akb" onto the shared frame's two layers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "platform/ime.h"
#include "render/anime_command.h"
#include "render/dibdc.h"
#include "render/sprite_anime.h"
#include "render/sprite_texture.h"
#include "screens/save_load.h"
#include "screens/save_slot_table.h"
#include "screens/system_page.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"

using namespace save_slots;

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 720;
constexpr int kAnimeSteps = 12;
constexpr int kSoundChannel = 4;

// The parts both pages share.
constexpr int kBufferWidth = 1061, kBufferHeight = 780;
constexpr int kTextBoxWidth = 304, kTextBoxHeight = 62;
constexpr int kCellWidth = 512, kCellHeight = 127;
constexpr int kStatusWidth = 522, kStatusHeight = 24;
// Black at alpha 128 over a slot that cannot be chosen.
constexpr uint32_t kDimColour = 0x80000000;

// The cells on the screen and in the buffer (twelve: a row above and one below the four
// shown, for the scroll bar's drag).
constexpr int kCellsX = 44, kCellsY = 151, kRightColumnX = 593, kRowStep = 129;
// The distance between the two screen columns, 593 - 44. The buffer keeps the screen's spacing, so
// a block of rows can be copied across in one piece; 549 + 512 gives its width of 1061.
constexpr int kBufferColumnStep = 549;
// Four rows of 129 pixels.
constexpr int kShownHeight = 516;

// The panels.
constexpr int kPanelWidth = 412, kPanelY = 17;

// Where things are on the sheet.
constexpr int kTabOriginX = 824, kTabOriginY = 586;
constexpr int kBandX = 412, kBandY = 889, kCaptionX = 824, kCaptionY = 810;
constexpr int kDigitX = 824, kMarkY = 541, kQuickMarkX = 1220, kAutoMarkX = 1184;
constexpr int kMarkWidth = 36, kMarkHeight = 31;

// The delete buttons in the spare tab sprites 5 and 6.
constexpr int kDeleteModeX = 891, kDeleteAllX = 951, kDeleteShownY = 663, kDeleteHiddenY = 720;

// The status line.
constexpr int kStatusX = 432, kStatusY = 695, kStatusLineWidth = 432, kStatusLineHeight = 18;

// The scroll bar.
constexpr int kScrollX = 1224, kScrollUpY = 27, kScrollDownY = 633, kScrollWidth = 42, kScrollHeight = 32;
constexpr int kTrackY = 67, kTrackHeight = 558;
constexpr int kThumbX = 1226, kThumbTop = 70, kThumbWidth = 38;

// The last rows of the two pages.
constexpr int kSaveLastRow = 46, kLoadLastRow = 56;

// One set serves both pages. The cell buffer, text box and status layer are scratch surfaces, so
// what a page draws into them lasts only until the next drawing.
struct SharedSaveLoadParts {
    std::unique_ptr<CSpriteLayer> sheet, buffer, textBox, dim, status;
    // How many pages hold the set; the release that brings it to 0 deletes it.
    int useCount = 0;
};
SharedSaveLoadParts* g_Shared = nullptr;

// Screen cell c is buffer cell c + 2, since the buffer starts one row higher. Cell 3 is at (593,
// 280) on the screen, and its buffer cell 5 is at (549, 258).
int CellScreenX(int cell) { return cell % 2 == 0 ? kCellsX : kRightColumnX; }
int CellScreenY(int cell) { return kCellsY + kRowStep * (cell / 2); }
int BufferX(int k) { return kBufferColumnStep * (k % 2); }
int BufferY(int k) { return kRowStep * (k / 2); }

bool IsCell(int area) { return area >= 0 && area < ISaveLoad::CELLS; }
bool IsPageButton(int area) { return area >= ISaveLoad::AREA_PAGE && area < ISaveLoad::AREA_PAGE + 12; }
bool IsTab(int area) { return (area >> 8) == ISystemParts::TAB_GROUP; }

ANIME_COMMAND Slide(int x, int fromY, int toY, int show) { return SystemMoveCommand(x, fromY, x, toY, show); }

// The small glyphs of dates and times: '/' and ':' of their own, every other character
// by its byte value.
void DrawSmallText(ILayer* target, ILayer* sheet, int x, int y, const std::string& text) {
    for (char c : text) {
        if (c == '/') {
            target->AlphaBlend(x - 1, y, 9, 14, sheet, 1090, 572);
            x += 8;
        } else if (c == ':') {
            target->AlphaBlend(x - 1, y + 1, 7, 12, sheet, 1098, 574);
            x += 6;
        } else {
            target->AlphaBlend(x, y, 12, 11, sheet, 394 + 12 * static_cast<uint8_t>(c), 574);
            x += 13;
        }
    }
}

// The year keeps its last two digits: 2024 gives 24, and 2005 gives 05.
std::string DateText(const SAVE_SLOT_HEADER& record) {
    return FormatString("%02u/%02u/%02u", record.year % 100u, unsigned{record.month}, unsigned{record.day});
}
std::string TimeText(const SAVE_SLOT_HEADER& record) {
    return FormatString("%02u:%02u:%02u", unsigned{record.hour}, unsigned{record.minute}, unsigned{record.second});
}

}  // namespace

ISaveLoad::ISaveLoad() = default;

// The call names its class because virtual dispatch no longer reaches a derived page here. After
// an earlier release m_PartsMade is false, so the shared count is not lowered twice.
ISaveLoad::~ISaveLoad() { ISaveLoad::ReleaseParts(); }

CSpriteLayer* ISaveLoad::GetSheet() { return g_Shared ? g_Shared->sheet.get() : nullptr; }
CSpriteLayer* ISaveLoad::GetCellBuffer() { return g_Shared ? g_Shared->buffer.get() : nullptr; }

// The hold on the shared frame is taken first and given back if the page's own parts fail. A
// second page only raises the use count. Calling it again on a page that has its parts changes
// nothing.
int ISaveLoad::CreateParts() {
    if (m_PartsMade) return 1;
    if (!AddRefParts()) return 0;
    if (g_Shared) {
        ++g_Shared->useCount;
        m_PartsMade = true;
        return 1;
    }
    auto parts = std::make_unique<SharedSaveLoadParts>();
    // A failed load or creation may throw or give null. The handler drops what was made so far,
    // and the test below covers both outcomes as well as a thumbnail picture without pixels.
    try {
        parts->sheet.reset(LoadSprite("save_p.akb", nullptr, 0, -1, nullptr, 0, 0));
        parts->buffer.reset(CreateSprite(0, 0, kBufferWidth, kBufferHeight, -1, 0));
        parts->textBox.reset(CreateSprite(0, 0, kTextBoxWidth, kTextBoxHeight, -1, 0));
        parts->dim.reset(CreateSprite(0, 0, kCellWidth, kCellHeight, -1, 0));
        parts->status.reset(CreateSprite(0, 0, kStatusWidth, kStatusHeight, -1, 0));
    } catch (const CExecException&) {
        parts.reset();
    }
    if (!parts || !parts->sheet || !parts->buffer || !parts->textBox || !parts->dim || !parts->status ||
        !GetThumbnail().GetBits()) {
        // ReleaseParts of this class would be wrong to rely on here, since the shared set was
        // never counted; just the frame's hold is returned.
        ISystemParts::ReleaseParts();
        return 0;
    }
    parts->dim->FillRect(0, 0, kCellWidth, kCellHeight, kDimColour, 1);
    parts->useCount = 1;
    // Published only when complete, so a non-null g_Shared has all five layers.
    g_Shared = parts.release();
    m_PartsMade = true;
    return 1;
}

// The cover belongs to this page alone and goes at once; the shared layers go with the last page
// that holds them.
void ISaveLoad::ReleaseParts() {
    m_Cover.reset();
    if (m_PartsMade) {
        m_PartsMade = false;
        if (g_Shared && --g_Shared->useCount == 0) {
            delete g_Shared;
            g_Shared = nullptr;
        }
    }
    ISystemParts::ReleaseParts();
}

SELECT_RESULT ISaveLoad::Run() {
    if (!m_PartsMade && !CreateParts()) {
        App().MessageBox("セーブオブジェクトの作成に失敗しました。", MB_OK);
        return SELECT_RESULT{0, SYSTEM_PAGE_LEAVE, ""};
    }
    return ISystemParts::Run();
}

// The last row still fills the four rows shown. On the save page, rows 46 to 49 end at slot 99, so
// quick and automatic slots do not scroll into view; on the load page, rows 56 to 59 end at slot
// 119.
int ISaveLoad::LastRow() const { return IsSavePage() ? kSaveLastRow : kLoadLastRow; }

// Places the highlighted slot in the third row shown where it can. Slot 50 is in row 25, so the
// list starts at row 23. Slot 99 would give 47 and is held at 46 on the save page. Slots 0 to 5
// are visible from row 0 already.
int ISaveLoad::FirstRowFor(unsigned highlighted, bool used, int lastRow) {
    if (!used || highlighted < 6) return 0;
    return std::min(lastRow, static_cast<int>(highlighted / 2) - 2);
}

// False also covers a missing document, missing flags or a table that is too short. The drawing
// code relies on this: after true it uses the document and its flag store without testing them
// again.
bool ISaveLoad::SlotUsed(unsigned slot) {
    FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    if (slot >= kSceneSkipSlot || !flags || flags->tempBytes.size() < kTableSize) return false;
    return GetSlotTable(*flags).IsUsed(slot);
}

void ISaveLoad::Present() { RedrawIfReady(); }

void ISaveLoad::Enter() {
    m_Running = 1;
    m_DeleteMode = 0;
    m_Hovered = -1;
    m_HandOver = 0;
    // Saves may have changed the files since the last visit, so nothing read then is kept.
    m_Thumbnails.clear();
    if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) mouse->SetWheel(0);
    if (!m_Cover) m_Cover.reset(LoadSprite(CoverName(), nullptr, 0, -1, nullptr, 0, 0));
    // Without the table there is nothing to show, and nothing could be saved or loaded
    // (what is wrong has been shown).
    if (!m_Cover || !g_Shared || !ReadSlotTable(true)) {
        // With m_Running 0 and this result set, the page ends as if the player had left it.
        m_Running = 0;
        m_Result = SELECT_RESULT{0, SYSTEM_PAGE_LEAVE, ""};
        return;
    }
    CSaveSlotTable table = GetSlotTable(*m_Document->GetFlagStore());
    m_Highlighted = table.GetLastManualSlot();
    // The last manual slot is also 0 when there is none, so whether slot 0 is used has to be asked
    // separately.
    m_FirstRow = FirstRowFor(m_Highlighted, SlotUsed(m_Highlighted), LastRow());
    // Automatic slots are left out because they cannot be deleted: this value decides whether the
    // delete buttons work. Value flag 53 counts them, so the two can differ.
    m_SaveExists = table.AnyUsed(0, kFirstAutoSlot) ? 1 : 0;

    CSprite* deleteMode = GetTabSprite(5);
    CSprite* deleteAll = GetTabSprite(6);
    // Buttons still visible at y 663 stay there. Otherwise they start at 720, just below the
    // screen, and OpenAnimation slides them up.
    const int y = deleteMode->IsVisible() && deleteMode->GetPosition().y == kDeleteShownY ? kDeleteShownY
                                                                                          : kDeleteHiddenY;
    deleteMode->SetPosition(kDeleteModeX, y);
    deleteAll->SetPosition(kDeleteAllX, y);
    // DrawArea later fills only a 43 by 43 part of these sprites, so anything drawn outside it
    // before must be cleared here.
    LockRender();
    GetTabSprite(5)->ClearRect(0, 0, TAB_WIDTH, TAB_HEIGHT);
    GetTabSprite(6)->ClearRect(0, 0, TAB_WIDTH, TAB_HEIGHT);
    UnlockRender();

    m_AreaMap.Load("saveload.area");
    LockRender();
    // The back layer carries the cells and panels. It starts transparent, so places where no cell
    // is drawn show nothing from an earlier page.
    GetBackLayer()->SetAlpha(0, 0, kScreenWidth, kScreenHeight, 0);
    UnlockRender();
    SetTitleBand(g_Shared->sheet.get(), kTabOriginX, kTabOriginY, kBandX, kBandY, kCaptionX, kCaptionY);
    // The page is drawn in full before the animation, so the fade reveals finished pictures.
    DrawWholePage(m_FirstRow);
    OpenAnimation();
}

void ISaveLoad::OpenAnimation() {
    CSpriteAnime anime;
    AnimateSprite(anime, GetFrontLayer(), AlphaFadeCommand(kAnimeSteps, 1, 0, 255));
    AnimateSprite(anime, GetBackLayer(), AlphaFadeCommand(kAnimeSteps, 1, 0, 255));
    // Buttons that Enter found in place are not slid in a second time.
    if (!GetTabSprite(5)->IsVisible()) {
        AnimateSprite(anime, GetTabSprite(5), Slide(kDeleteModeX, kDeleteHiddenY, kDeleteShownY, 1));
        AnimateSprite(anime, GetTabSprite(6), Slide(kDeleteAllX, kDeleteHiddenY, kDeleteShownY, 1));
    }
    FadeInParts(anime);
    anime.PlayAndWait();
}

// m_HandOver decides how much is animated: 0 closes without a fade, 1 fades the layers but leaves
// the delete buttons alone, and other values slide those out too. The input method is switched off
// on both ways out.
void ISaveLoad::Leave() {
    m_Thumbnails.clear();
    // A page whose parts were never made has no layers to fade or hide.
    if (!g_Shared || !GetFrontLayer()) {
        plat::ImeEnable(false);
        return;
    }
    if (m_HandOver != 0) {
        CSpriteAnime anime;
        AnimateSprite(anime, GetFrontLayer(), AlphaFadeCommand(kAnimeSteps, 0, 255, 0));
        AnimateSprite(anime, GetBackLayer(), AlphaFadeCommand(kAnimeSteps, 0, 255, 0));
        if (m_HandOver != 1) {
            AnimateSprite(anime, GetTabSprite(5), Slide(kDeleteModeX, kDeleteShownY, kDeleteHiddenY, 0));
            AnimateSprite(anime, GetTabSprite(6), Slide(kDeleteAllX, kDeleteShownY, kDeleteHiddenY, 0));
        }
        FadeOutParts(anime);
        anime.PlayAndWait();
    }
    GetBackLayer()->SetVisible(0);
    GetFrontLayer()->SetVisible(0);
    CloseAnimation();
    Present();
    plat::ImeEnable(false);
}

// Redraws from the cover upwards. The render lock is held around the locks that the called
// functions take themselves, so that the drawing is one step; m_Batch holds the status line back
// until the end.
void ISaveLoad::DrawWholePage(int row) {
    ILayer* front = GetFrontLayer();
    m_Batch = true;
    LockRender();
    front->Copy(0, 0, kScreenWidth, kScreenHeight, m_Cover.get(), 0, 0, 1);
    // Set before the drawing below, because the scroll bar, the scroll buttons and the cells take
    // their position or state from it.
    m_FirstRow = std::clamp(row, 0, LastRow());
    DrawArea(AREA_SCROLL_BAR, STATE_NORMAL);
    for (int tab = 0; tab <= 10; ++tab) DrawArea(AREA_TAB + tab, STATE_NORMAL);
    for (int i = 0; i < 12; ++i) DrawArea(AREA_PAGE + i, STATE_NORMAL);
    DrawArea(AREA_SCROLL_UP, STATE_NORMAL);
    DrawArea(AREA_SCROLL_DOWN, STATE_NORMAL);
    DrawDeleteButtons();
    DrawBufferedCells();
    DrawPanels();
    UnlockRender();
    m_Batch = false;
    RewriteStatus();
}

void ISaveLoad::DrawPanels() {
    DrawPanel(kFirstQuickSlot, STATE_NORMAL);
    // The automatic panel can be chosen only for loading, so it is dimmed on the save page and in
    // delete mode.
    DrawPanel(kFirstAutoSlot, IsSavePage() || m_DeleteMode ? STATE_UNAVAILABLE : STATE_NORMAL);
}

void ISaveLoad::DrawDeleteButtons() {
    DrawArea(AREA_DELETE_MODE, STATE_NORMAL);
    DrawArea(AREA_DELETE_ALL, STATE_NORMAL);
}

// Restores the cover just under the cells and the scroll track, which is cheaper than a whole
// page. Page buttons and tabs keep their last state, so a caller that drew one pressed must redraw
// it. Panels are needed when delete mode changed, as their look depends on it.
void ISaveLoad::ScrollTo(int row, bool panels) {
    ILayer* front = GetFrontLayer();
    m_Batch = true;
    LockRender();
    front->Copy(kCellsX, kCellsY, kBufferWidth, kShownHeight - 1, m_Cover.get(), kCellsX, kCellsY, 1);
    front->Copy(kScrollX, kTrackY, kScrollWidth, kTrackHeight, m_Cover.get(), kScrollX, kTrackY, 1);
    m_FirstRow = std::clamp(row, 0, LastRow());
    DrawArea(AREA_SCROLL_BAR, STATE_NORMAL);
    DrawArea(AREA_SCROLL_UP, STATE_NORMAL);
    DrawArea(AREA_SCROLL_DOWN, STATE_NORMAL);
    DrawBufferedCells();
    if (panels) DrawPanels();
    UnlockRender();
    m_Batch = false;
    RewriteStatus();
}

void ISaveLoad::DrawBufferedCells() {
    CSpriteLayer* buffer = g_Shared->buffer.get();
    LockRender();
    // Cells skipped below stay transparent instead of keeping the picture of the previous row
    // position.
    buffer->SetAlpha(0, 0, kBufferWidth, kBufferHeight, 0);
    for (int k = 0; k < BUFFER_CELLS; ++k) {
        // At first row 0, k 0 and 1 give slots -2 and -1; at row 56, k 10 and 11 give 120 and 121.
        // These four are skipped, and the rows between are drawn.
        const int slot = 2 * (m_FirstRow - 1) + k;
        // Slots from 120 on are never shown.
        if (slot < 0 || slot >= static_cast<int>(kSceneSkipSlot)) continue;
        DrawCell(static_cast<unsigned>(slot), BufferX(k), BufferY(k), STATE_NORMAL);
    }
    // Starting at y 129 leaves out the extra row above, and a height of 516 leaves out the one
    // below. Those two exist for Drag.
    GetBackLayer()->Copy(kCellsX, kCellsY, kBufferWidth, kShownHeight, buffer, 0, kRowStep, 1);
    UnlockRender();
}

// Draws into the buffer only; the caller copies the result to the back layer. The sheet has a
// column each for plain, highlighted and unused cells, and a row for each state. An automatic slot
// in delete mode takes the normal row and is dimmed at the end, whatever state was asked for.
void ISaveLoad::DrawCell(unsigned slot, int x, int y, int state) {
    CSpriteLayer* buffer = g_Shared->buffer.get();
    ILayer* sheet = g_Shared->sheet.get();
    const bool used = SlotUsed(slot);
    const bool automatic = slot >= kFirstAutoSlot;
    const bool dimmedAuto = automatic && m_DeleteMode;
    LockRender();
    const int sourceX = !used ? 1024 : slot == m_Highlighted ? 512 : 0;
    buffer->Copy(x, y, kCellWidth, kCellHeight, sheet, sourceX, kCellHeight * (dimmedAuto ? 0 : state), 1);

    auto glyph = [&](int dx, int sx) { buffer->AlphaBlend(x + dx, y + 21, kMarkWidth, kMarkHeight, sheet, sx, kMarkY); };
    // Takes the last decimal digit of d, so callers pass the number divided by 100, 10 or 1. Slot
    // 41 is shown as 042 and slot 99 as 100.
    auto digit = [&](int dx, unsigned d) { glyph(dx, kDigitX + kMarkWidth * static_cast<int>(d % 10)); };
    if (slot < kFirstQuickSlot) {
        const unsigned n = slot + 1;
        digit(406, n / 100);
        digit(438, n / 10);
        digit(468, n);
    } else {
        // Both groups count from 1: slot 100 is quick save 01 and slot 119 is automatic save 10. A
        // mark stands in the place of the hundreds.
        const unsigned n = automatic ? slot - 109 : slot - 99;
        glyph(406, automatic ? kAutoMarkX : kQuickMarkX);
        digit(438, n / 10);
        digit(468, n);
    }

    if (used) {
        const SAVE_SLOT_HEADER record = GetSlotTable(*m_Document->GetFlagStore()).Get(slot);
        DrawSmallText(buffer, sheet, x + 214, y + 36, DateText(record));
        DrawSmallText(buffer, sheet, x + 312, y + 36, TimeText(record));
        CSpriteLayer* textBox = g_Shared->textBox.get();
        // The text box is shared by the cells, so the previous cell's text is painted over before
        // new text is drawn.
        textBox->FillRect(0, 0, kTextBoxWidth, kTextBoxHeight, 0xFF000000, 1);
        buffer->FillRect(x + 220, y + 58, 244, 62, 0xFF000000, 1);
        std::string text;
        if (slot < kFirstQuickSlot)
            text = record.GetComment();
        else if (automatic)
            text = FormatString("オートセーブ%02u番", slot - 109);
        else
            text = FormatString("クイックセーブ%02u番", slot - 99);
        DrawHelpText(text, textBox, slot == m_Highlighted ? 0xFFFF8400 : 0xFFFFFFFF, 30, 0, 0, 244, 60);
        buffer->AlphaBlend(x + 222, y + 59, 240, 60, textBox, 0, 0);
        // The shared picture holds one thumbnail at a time, so it is copied right after loading,
        // before another slot replaces it.
        if (LoadThumbnail(slot)) buffer->Copy(x + 9, y + 10, kThumbnailWidth, kThumbnailHeight, &GetThumbnail(), 0, 0, 1);
    }
    // Changed only now, since the sheet row above was chosen from the state that was passed in.
    if (dimmedAuto) state = STATE_UNAVAILABLE;
    if (used && state == STATE_UNAVAILABLE) buffer->AlphaBlend(x, y, kCellWidth, kCellHeight, g_Shared->dim.get(), 0, 0);
    UnlockRender();
}

// Leaves the slot's thumbnail in the shared picture when it returns true. An empty entry records a
// slot without a usable file, so scrolling past it does not read the disk again. Cached rows are
// stored top first, unlike the file, and include the alpha of 255 that ReadThumbnail set.
bool ISaveLoad::LoadThumbnail(unsigned slot) {
    CDIBDC& picture = GetThumbnail();
    const size_t rowBytes = size_t{kThumbnailWidth} * 4;
    auto cached = m_Thumbnails.find(slot);
    if (cached == m_Thumbnails.end()) {
        std::vector<uint8_t> pixels;
        if (ReadThumbnail(slot)) {
            pixels.resize(kThumbnailFileSize);
            for (int y = 0; y < kThumbnailHeight; ++y)
                std::memcpy(&pixels[rowBytes * static_cast<size_t>(y)], picture.GetPixel(0, y), rowBytes);
        }
        cached = m_Thumbnails.emplace(slot, std::move(pixels)).first;
        // ReadThumbnail has already filled the picture, so no copy back is needed the first time.
        return !cached->second.empty();
    }
    // The picture may still show another slot here, so callers must not use it after false.
    if (cached->second.empty()) return false;
    for (int y = 0; y < kThumbnailHeight; ++y)
        std::memcpy(picture.GetPixel(0, y), &cached->second[rowBytes * static_cast<size_t>(y)], rowBytes);
    return true;
}

void ISaveLoad::DrawPanel(unsigned slot, int state) {
    ILayer* back = GetBackLayer();
    ILayer* sheet = g_Shared->sheet.get();
    const bool quick = slot == kFirstQuickSlot;
    const int x = quick ? 349 : 776;
    // The panel pictures begin at the fourth row of the sheet: states 0 to 2 use rows 3 to 5. The
    // unavailable state uses row 3 again, with the dim layer over it.
    const int row = state == STATE_UNAVAILABLE ? 3 : state + 3;
    LockRender();
    back->Copy(x, kPanelY, kPanelWidth, kCellHeight, sheet, quick ? 0 : kPanelWidth, kCellHeight * row, 1);
    if (SlotUsed(slot)) {
        const SAVE_SLOT_HEADER record = GetSlotTable(*m_Document->GetFlagStore()).Get(slot);
        DrawSmallText(back, sheet, x + 223, 105, DateText(record));
        DrawSmallText(back, sheet, x + 319, 105, TimeText(record));
        if (LoadThumbnail(slot)) back->Copy(x + 13, 27, kThumbnailWidth, kThumbnailHeight, &GetThumbnail(), 0, 0, 1);
    }
    if (state == STATE_UNAVAILABLE) back->AlphaBlend(x, kPanelY, kPanelWidth, kCellHeight, g_Shared->dim.get(), 0, 0);
    UnlockRender();
}

// A state that is asked for can be overruled by the page: a scroll button at the end of the list
// or a delete button with nothing to delete is drawn unavailable even when hovered. Outside a
// batch it also rewrites the status line from m_Hovered, so that field must be up to date before
// the call.
void ISaveLoad::DrawArea(int area, int state) {
    if (!g_Shared) return;
    ILayer* front = GetFrontLayer();
    ILayer* sheet = g_Shared->sheet.get();
    // A picture of the sheet over the cover at its place.
    auto button = [&](int x, int y, int width, int height, int sx, int sy) {
        // The cover is put back first because the button is blended; otherwise the picture of its
        // previous state would show through.
        front->Copy(x, y, width, height, m_Cover.get(), x, y, 1);
        front->AlphaOver(x, y, width, height, sheet, sx, sy);
    };
    LockRender();
    if (IsCell(area)) {
        const unsigned slot = SlotOfCell(area);
        // An empty cell can be chosen only for saving. Elsewhere it does not react, and the return
        // skips the usual status text, which would offer to load or delete it.
        if (slot >= kSceneSkipSlot || (!SlotUsed(slot) && (m_DeleteMode || !IsSavePage()))) {
            UnlockRender();
            WriteStatus("");
            return;
        }
        const int k = area + 2;
        DrawCell(slot, BufferX(k), BufferY(k), state);
        GetBackLayer()->Copy(CellScreenX(area), CellScreenY(area), kCellWidth, kCellHeight, g_Shared->buffer.get(),
                             BufferX(k), BufferY(k), 1);
    } else if (area == AREA_QUICK) {
        // An empty quick panel still reacts when the save page can write into it.
        if (SlotUsed(kFirstQuickSlot) || (!m_DeleteMode && IsSavePage())) DrawPanel(kFirstQuickSlot, state);
    } else if (area == AREA_AUTO) {
        if (!m_DeleteMode && !IsSavePage() && SlotUsed(kFirstAutoSlot)) DrawPanel(kFirstAutoSlot, state);
    } else if (IsPageButton(area)) {
        const int i = area - AREA_PAGE;
        if (IsSavePage() && i >= 10) state = STATE_UNAVAILABLE;
        // Buttons 0 to 9 stand in one column 47 pixels apart, the last at y 576. Button 10 is
        // beside it at the same height, and button 11 is below that at 623.
        const int x = i < 10 ? 1165 : 1115, y = i < 10 ? 153 + 47 * i : i == 10 ? 576 : 623;
        button(x, y, 45, 40, 824 + 45 * i, 381 + 40 * state);
    } else if (area == AREA_SCROLL_UP) {
        if (m_FirstRow == 0) state = STATE_UNAVAILABLE;
        button(kScrollX, kScrollUpY, kScrollWidth, kScrollHeight, 1578, kScrollHeight * state);
    } else if (area == AREA_SCROLL_DOWN) {
        if (m_FirstRow >= LastRow()) state = STATE_UNAVAILABLE;
        button(kScrollX, kScrollDownY, kScrollWidth, kScrollHeight, 1620, kScrollHeight * state);
    } else if (area == AREA_SCROLL_BAR) {
        // The whole track is restored, since the thumb may have been drawn at another row.
        front->Copy(kScrollX, kTrackY, kScrollWidth, kTrackHeight, m_Cover.get(), kScrollX, kTrackY, 1);
        // The thumb moves 10 pixels a row on the save page and 9 on the load page. At the last row
        // it is at 70 + 460 or 70 + 504, and its lower edge comes to 622 in both cases.
        if (IsSavePage())
            front->AlphaOver(kThumbX, kThumbTop + 10 * m_FirstRow, kThumbWidth, 92, sheet, 1364 + 38 * state, 381);
        else
            front->AlphaOver(kThumbX, kThumbTop + 9 * m_FirstRow, kThumbWidth, 48, sheet, 1364 + 38 * state, 473);
    } else if (area == AREA_DELETE_MODE || area == AREA_DELETE_ALL) {
        const bool mode = area == AREA_DELETE_MODE;
        // Without a save that can be deleted both buttons are off. In delete mode the mode button
        // stays pressed, hovered or not, and the delete-all button is off.
        if (!m_SaveExists)
            state = STATE_UNAVAILABLE;
        else if (mode && m_DeleteMode)
            state = STATE_PRESSED;
        else if (!mode && m_DeleteMode)
            state = STATE_UNAVAILABLE;
        CSpriteTexture* sprite = GetTabSprite(mode ? 5 : 6);
        sprite->ClearRect(2, 13, 43, 43);
        sprite->Copy(2, 13, 43, 43, sheet, mode ? 1238 : 1281, 586 + 43 * state, 1);
    } else if (IsTab(area)) {
        ShowTab(area & 0xFF, state);
    }
    UnlockRender();
    // Drawing the whole page writes the status line once, at its end.
    if (!m_Batch) RewriteStatus();
}

// Depends on its arguments alone and does not look whether a slot is used; DrawArea blanks the
// line for cells that cannot be chosen.
std::string ISaveLoad::StatusText(int page, bool deleteMode, int area, int firstRow) {
    const bool load = page == SYSTEM_PAGE_LOAD;
    if (area < 0) return deleteMode ? "削除するデータを選択してください" : "";
    if (IsCell(area) || area == AREA_QUICK || area == AREA_AUTO) {
        const char* verb = deleteMode ? "削除" : load ? "ロード" : "セーブ";
        if (area == AREA_QUICK) {
            if (deleteMode) return "最新のクイックセーブデータを削除します";
            return load ? "最新のクイックセーブデータをロードします" : "最新のクイックセーブデータにセーブします";
        }
        if (area == AREA_AUTO) {
            if (deleteMode) return "オートセーブデータは削除できません";
            return load ? "最新のオートセーブデータをロードします" : "オートセーブデータにはセーブできません";
        }
        // The same sum as SlotOfCell, from the row passed in. Row 52 and cell 0 give slot 104,
        // which is named quick save 05.
        const unsigned slot = static_cast<unsigned>(2 * firstRow + area);
        if (slot < kFirstQuickSlot) return FormatString("%02u番のデータを%sします", slot + 1, verb);
        if (slot < kFirstAutoSlot) return FormatString("クイックセーブ%02u番のデータを%sします", slot - 99, verb);
        if (deleteMode) return "オートセーブデータは削除できません";
        return FormatString("オートセーブ%02u番のデータを%sします", slot - 109, verb);
    }
    if (IsPageButton(area)) {
        const int i = area - AREA_PAGE;
        if (i == 10) return "クイックセーブのページに移動します";
        if (i == 11) return "オートセーブページに移動します";
        // Button 3 leads to slot 30, which the player sees as number 31.
        return FormatString("セーブデータ%0d番目に移動します", 10 * i + 1);
    }
    switch (area) {
    case AREA_SCROLL_UP: return "１つ上にスクロールします";
    case AREA_SCROLL_DOWN: return "１つ下にスクロールします";
    case AREA_SCROLL_BAR: return "スクロールします";
    case AREA_DELETE_MODE: return deleteMode ? "セーブデータ削除モードを終了します" : "セーブデータ削除モードを始めます";
    case AREA_DELETE_ALL: return "全セーブデータを削除します";
    case AREA_TAB + 0: return "環境設定を開きます";
    case AREA_TAB + 1: return "サウンド設定を開きます";
    case AREA_TAB + 2: return "履歴画面を開きます";
    case AREA_TAB + 3: return "セーブ画面を開きます";
    case AREA_TAB + 4: return "ロード画面を開きます";
    case AREA_TAB + 7: return load ? "ロード画面から抜けます" : "セーブ画面から抜けます";
    case AREA_TAB + 8: return "タイトル画面に戻ります";
    case AREA_TAB + 9: return "ゲームを終了します";
    default: return "";
    }
}

void ISaveLoad::RewriteStatus() { WriteStatus(StatusText(m_PageId, m_DeleteMode != 0, m_Hovered, m_FirstRow)); }

void ISaveLoad::WriteStatus(const std::string& text) {
    // Kept even without the shared parts, so GetStatusText answers the same whether or not the
    // line could be drawn.
    m_StatusText = text;
    if (!g_Shared) return;
    CSpriteLayer* status = g_Shared->status.get();
    LockRender();
    status->ClearRect(0, 0, kStatusLineWidth, kStatusLineHeight);
    DrawHelpText(text, status, 0xFFFFFFFF, 16, 0, 0, kStatusLineWidth, kStatusHeight);
    GetFrontLayer()->Copy(kStatusX, kStatusY, kStatusLineWidth, kStatusLineHeight, status, 0, 0, 1);
    UnlockRender();
}

void ISaveLoad::Update() {
    // A page that could not enter draws nothing.
    if (!m_Running) return;
    const int hit = HitTest();
    // A resting pointer causes no redraw. An action that repaints the page therefore sets
    // m_Hovered to -1 to have the hover drawn again.
    if (hit == m_Hovered) return;
    const int old = m_Hovered;
    // Stored before the drawing, because DrawArea builds the status text from it. The old area is
    // drawn first, so an empty cell entered next can still blank that text.
    m_Hovered = hit;
    if (old != -1) DrawArea(old, STATE_NORMAL);
    if (hit != -1)
        DrawArea(hit, STATE_HOVERED);
    else
        RewriteStatus();
    Present();
}

void ISaveLoad::Press(int area) {
    DrawArea(area, STATE_PRESSED);
    // The pressed picture must reach the screen before the wait for the release begins.
    Present();
    // The class name matters: an unqualified call would come back to Decide of this class, and
    // from there to Press again.
    ISelect::Decide();
}

void ISaveLoad::Decide() {
    const int area = m_Hovered;
    if (area == -1) return;
    if (IsCell(area) || area == AREA_QUICK || area == AREA_AUTO)
        DecidePage(area);
    else
        DecideCommon(area);
}

void ISaveLoad::DecideCommon(int area) {
    if (IsTab(area)) {
        DecideTab(area & 0xFF);
        ISelect::Decide();
        return;
    }
    if (IsPageButton(area)) {
        const int i = area - AREA_PAGE;
        if (IsSavePage() && i >= 10) return;
        PlayDecideSound(kSoundChannel);
        Press(area);
        // Button i leads to row 5 * i, which starts at slot 10 * i: button 10 shows the quick
        // saves and button 11 the automatic ones, from row 55.
        ScrollTo(5 * i, false);
        // ScrollTo leaves the page buttons alone, so the pressed picture is taken away here.
        DrawArea(area, m_Hovered == area ? STATE_HOVERED : STATE_NORMAL);
        Present();
        return;
    }
    if (area == AREA_SCROLL_UP || area == AREA_SCROLL_DOWN) {
        const bool up = area == AREA_SCROLL_UP;
        // At the end of the list the press is used up without a scroll.
        if (up ? m_FirstRow == 0 : m_FirstRow >= LastRow()) {
            ISelect::Decide();
            return;
        }
        Press(area);
        ScrollTo(m_FirstRow + (up ? -1 : 1), false);
        // ScrollTo has drawn the button normal; if the end was reached, DrawArea still shows it
        // unavailable.
        if (m_Hovered == area) DrawArea(area, STATE_HOVERED);
        Present();
        return;
    }
    if (area == AREA_SCROLL_BAR) {
        Drag();
        return;
    }
    if (area == AREA_DELETE_MODE) {
        if (!m_SaveExists) return;
        PlayDecideSound(kSoundChannel);
        Press(area);
        m_Hovered = -1;
        // Switched before the redraw, because the buttons, automatic cells and panels look
        // different in delete mode.
        m_DeleteMode = m_DeleteMode ? 0 : 1;
        DrawDeleteButtons();
        ScrollTo(m_FirstRow, true);
        RewriteStatus();
        Present();
        return;
    }
    if (area == AREA_DELETE_ALL) {
        if (!m_SaveExists || m_DeleteMode) return;
        PlayDecideSound(kSoundChannel);
        Press(area);
        DrawArea(area, STATE_NORMAL);
        m_Hovered = -1;
        // The answer is not needed: whether it was done, declined or failed, Refresh shows what
        // file 0 holds.
        DeleteAll();
        Refresh();
    }
}

// Brings the page in line with the files after a change. Thumbnails are dropped because a rotation
// moves them between slots. If the table cannot be read, m_SaveExists keeps its last value.
void ISaveLoad::Refresh() {
    m_Thumbnails.clear();
    if (ReadSlotTable(true)) {
        CSaveSlotTable table = GetSlotTable(*m_Document->GetFlagStore());
        m_SaveExists = table.AnyUsed(0, kFirstAutoSlot) ? 1 : 0;
    }
    // When the last deletable save is gone, delete mode ends; this comes before the drawing, which
    // depends on it.
    if (!m_SaveExists) m_DeleteMode = 0;
    DrawWholePage(m_FirstRow);
    DrawArea(AREA_TAB + m_PageId, m_Hovered == AREA_TAB + m_PageId ? STATE_HOVERED : STATE_NORMAL);
    RewriteStatus();
    Present();
}

void ISaveLoad::DeleteFromPage(unsigned slot, int area) {
    // Automatic saves cannot be deleted: the status line says so.
    if (slot >= kFirstAutoSlot || !SlotUsed(slot)) return;
    PlayDecideSound(kSoundChannel);
    Press(area);
    DeleteSlot(slot);
    // The player may have declined, so the slot is looked up again. If it is really gone, the
    // highlight goes to the last manual slot, which DeleteSlot has set to 0 if it was this one.
    if (slot == m_Highlighted && !SlotUsed(slot)) m_Highlighted = GetSlotTable(*m_Document->GetFlagStore()).GetLastManualSlot();
    m_Hovered = -1;
    Refresh();
}

// In delete mode the first cancel only ends that mode; the next one leaves the page. Pending wheel
// movement is dropped in both cases.
void ISaveLoad::Cancel() {
    if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) mouse->SetWheel(0);
    PlayCancelSound(kSoundChannel);
    if (m_DeleteMode) {
        m_DeleteMode = 0;
        DrawDeleteButtons();
        ScrollTo(m_FirstRow, true);
        RewriteStatus();
        Present();
    } else {
        m_Result = SELECT_RESULT{0, SYSTEM_PAGE_LEAVE, ""};
        m_HandOver = 0;
        m_Running = 0;
    }
    ISelect::Cancel();
}

// Moves one row for each call, however large delta is; a negative one goes down the list. At
// either end nothing scrolls, and the status line stays blank until it is next rewritten.
void ISaveLoad::OnWheel(int delta) {
    if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) mouse->SetWheel(0);
    WriteStatus("");
    if (delta < 0 && m_FirstRow < LastRow())
        ScrollTo(m_FirstRow + 1, false);
    else if (delta > 0 && m_FirstRow > 0)
        ScrollTo(m_FirstRow - 1, false);
    Present();
}

void ISaveLoad::OnDrag() {
    if (HitTest() == AREA_SCROLL_BAR) Drag();
}

// Keeps control until the button is let go or Pump returns false. Limits are the last row times
// the step: 46 * 10 = 460 and 56 * 9 = 504.
void ISaveLoad::Drag() {
    const bool save = IsSavePage();
    const int step = save ? 10 : 9, height = save ? 92 : 48, limit = save ? 460 : 504;
    // Holds the offset within the track before dividing, so the result is a row the page can show:
    // 75 gives row 7 on the save page, and -20 gives row 0.
    auto rowAt = [&](int offset) { return std::max(std::min(offset, limit), 0) / step; };
    plat::Point start = GetGameCursorPos();
    const int thumbY = kThumbTop + step * m_FirstRow;
    // A press beside the thumb centres it on the pointer: 116 is 70 plus half of 92, and 94 is 70
    // plus half of 48. On the save page y 300 gives (300 - 116) / 10 = row 18.
    if (start.x < kThumbX || start.x >= kThumbX + kThumbWidth || start.y < thumbY || start.y >= thumbY + height) {
        // A press beside the thumb brings it there at once.
        ScrollTo(rowAt(save ? start.y - 116 : start.y - 94), false);
        DrawArea(AREA_SCROLL_BAR, STATE_PRESSED);
        Present();
    }
    // Taken after the possible jump, so the drag goes on from the row now shown.
    const int startOffset = step * m_FirstRow;
    while ((IsInputOn(CInput::kDecide) || IsInputOn(CInput::kDragging)) && Pump()) {
        const plat::Point now = GetGameCursorPos();
        // Measured from where the drag began, so small movements add up. From row 5 of the save
        // page the offset is 50: nine pixels down still give row 5, ten give row 6, and one pixel
        // up gives row 4.
        int offset = startOffset + (now.y - start.y);
        if (offset < 1) offset = 0;
        const int row = std::min(rowAt(offset), LastRow());
        if (row == m_FirstRow) continue;
        // The row coming in is shown from the buffer for a frame before the scroll.
        LockRender();
        // Copies the buffer about half a row off its usual 129: from 64 a part of the row above
        // shows, from 193 a part of the row below. This must precede ScrollTo, which refills the
        // buffer for the new row.
        GetBackLayer()->Copy(kCellsX, kCellsY, kBufferWidth, kShownHeight, g_Shared->buffer.get(), 0,
                             row < m_FirstRow ? 64 : 193, 1);
        UnlockRender();
        Present();
        ScrollTo(row, false);
        DrawArea(AREA_SCROLL_BAR, STATE_PRESSED);
        Present();
    }
    // Draws the thumb normal again after the last pressed picture.
    ScrollTo(m_FirstRow, false);
    Present();
}

// A fixed map of neighbours that ignores whether an area is usable now. Unknown keys and areas
// without an entry give back the starting area, and with nothing hovered any arrow leads to cell
// 0.
int ISaveLoad::NextArea(int from, int key) {
    const int up = 0, down = 1, left = 2, right = 3;
    const int k = key == KEY_UP ? up : key == KEY_DOWN ? down : key == KEY_LEFT ? left : key == KEY_RIGHT ? right : -1;
    if (k < 0) return from;
    if (from == -1) return 0;
    const int T = AREA_TAB, QP = AREA_QUICK, AP = AREA_AUTO, PB = AREA_PAGE, SU = AREA_SCROLL_UP,
              SD = AREA_SCROLL_DOWN, DM = AREA_DELETE_MODE, DA = AREA_DELETE_ALL;
    const int stay = from;
    // The targets are given in the order up, down, left, right.
    auto pick = [&](int u, int d, int l, int r) { return k == up ? u : k == down ? d : k == left ? l : r; };
    switch (from) {
    // Even cells are the left column. Left from them leads to page buttons 0, 3, 6 and 9, and
    // right from a page button leads back to the left column.
    case 0: return pick(QP, 2, PB + 0, 1);
    case 1: return pick(AP, 3, 0, SU);
    case 2: return pick(0, 4, PB + 3, 3);
    case 3: return pick(1, 5, 2, SU);
    case 4: return pick(2, 6, PB + 6, 5);
    case 5: return pick(3, 7, 4, SD);
    case 6: return pick(4, T + 0, PB + 9, 7);
    case 7: return pick(5, DA, 6, SD);
    case AREA_QUICK: return pick(stay, 0, stay, AP);
    case AREA_AUTO: return pick(stay, 1, QP, stay);
    case AREA_SCROLL_UP: return pick(AP, SD, 1, stay);
    case AREA_SCROLL_DOWN: return pick(SU, T + 9, 7, stay);
    case AREA_SCROLL_BAR: return pick(SU, SD, 5, stay);
    case AREA_DELETE_MODE: return pick(7, stay, T + 10, DA);
    case AREA_DELETE_ALL: return pick(7, stay, DM, T + 7);
    case T + 0: return pick(6, stay, stay, T + 1);
    // Along the bottom the order is tabs 0 to 4, tab 10, delete mode, delete all, then tabs 7 to
    // 9. Up returns to cell 6 from the left part and to cell 7 from the rest.
    case T + 1:
    case T + 2:
    case T + 3: return pick(6, stay, from - 1, from + 1);
    case T + 4: return pick(6, stay, T + 3, T + 10);
    case T + 10: return pick(6, stay, T + 4, DM);
    case T + 7: return pick(7, stay, DA, T + 8);
    case T + 8: return pick(7, stay, T + 7, T + 9);
    case T + 9: return pick(7, stay, T + 8, stay);
    default: break;
    }
    if (IsPageButton(from)) {
        const int i = from - PB;
        if (i == 0) return pick(QP, PB + 1, stay, 0);
        if (i == 11) return pick(PB + 10, T + 0, stay, 6);
        // Each group of three returns to the cell of its height: buttons 1 and 2 to cell 0, 3 to 5
        // to cell 2, 6 to 8 to cell 4, and 9 and 10 to cell 6.
        return pick(from - 1, from + 1, stay, i <= 2 ? 0 : i <= 5 ? 2 : i <= 8 ? 4 : 6);
    }
    return stay;
}

void ISaveLoad::MoveByKey(int key) {
    // An area the page's area file does not have leaves the pointer where it is.
    m_AreaMap.MoveCursorTo(NextArea(m_Hovered, key));
    // The hover follows from the moved pointer through the ordinary hit test, so keys and mouse
    // share one path.
    Update();
    // Waiting for the release makes one key press move one step.
    WaitRelease(key);
}
