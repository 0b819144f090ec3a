// The backlog page's parts, its entry and exit, and its drawing.
#include "screens/backlog_screen.h"

#include <algorithm>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "core/win_app.h"
#include "platform/sjis.h"
#include "render/anime_command.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "script/func_string.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 720;
constexpr int kAnimeSteps = 12;
constexpr const char* kFailure = "履歴パーツの作成に失敗しました。";
// The sheet's tab pictures, bottom band and caption.
constexpr int kTabOriginX = 496, kTabOriginY = 0, kBandX = 0, kBandY = 558, kCaptionX = 0, kCaptionY = 618;
// Rows: 207 apart from y 34; the text is 868 × 200 from x 135 and is set from x 136.
constexpr int kRowTop = 34, kRowStep = 207, kRowTextX = 135, kRowTextWidth = 868, kRowHeight = 200;
constexpr int kTextLeft = 136, kTextRight = 976;
constexpr int kRowLayerClearWidth = 1016;
// Text colours: white, and blue for a row drawn pressed.
constexpr int32_t kTextWhite = -1, kTextPressed = 255;
// The help line on the front layer and its buffer.
constexpr int kHelpX = 432, kHelpY = 695, kHelpWidth = 432, kHelpHeight = 18;
constexpr int kHelpBufferWidth = 522, kHelpBufferHeight = 24, kHelpSize = 16;
// The scroll track and its thumb.
constexpr int kTrackX = 1093, kTrackY = 67, kTrackWidth = 32, kTrackHeight = 558, kTrackSourceX = 190;
constexpr int kThumbX = 1095, kThumbColumnY = 69, kThumbWidth = 28, kThumbHeight = 88, kThumbColumnHeight = 554;
constexpr int kThumbSourceX = 162;

// Tops are 34, 241 and 448; with a height of 200 this leaves 7 pixels between rows, so clearing
// one row does not touch the next.
int RowY(int row) { return kRowTop + kRowStep * row; }

// The front and back layers fade together (shown or hidden at the end).
void FadeLayers(CSpriteAnime& anime, int show, uint8_t from, uint8_t to) {
    for (CSprite* layer : {static_cast<CSprite*>(ISystemParts::GetFrontLayer()),
                           static_cast<CSprite*>(ISystemParts::GetBackLayer())}) {
        if (!layer) continue;
        // Commands left from an earlier fade are dropped so that they do not run before this one.
        // The fade itself starts when the caller plays `anime`.
        layer->ClearAnime();
        layer->AddAnimeCommand(AlphaFadeCommand(kAnimeSteps, show, from, to));
        anime.AddSprite(layer);
    }
}

CHistoryBuffer* History(CPelmorDoc* doc) {
    CScriptVM* vm = doc ? doc->GetScriptVM() : nullptr;
    return vm ? vm->GetHistory() : nullptr;
}

}  // namespace

CBacklogScreen::CBacklogScreen() = default;

CBacklogScreen::~CBacklogScreen() { CBacklogScreen::ReleaseParts(); }

// The parts are made on the first run and kept for later ones. If they cannot be made, the result
// asks to leave the page, and a later run tries again.
SELECT_RESULT CBacklogScreen::Run() {
    if (!m_PartsMade && !CreateParts()) {
        m_Result = SELECT_RESULT{0, SYSTEM_PAGE_LEAVE, ""};
        return m_Result;
    }
    return IBackLog::Run();
}

// All three sprites are needed. A load that throws and one that gives null end in the same check,
// which reports the failure and releases what was made. m_PartsMade is set last, so it stands for
// a complete set.
int CBacklogScreen::CreateParts() {
    if (!AddRefParts()) return 0;
    try {
        m_Sheet.reset(LoadSprite("log_p.akb", nullptr, 0, -1, nullptr, 0, 0));
        m_Cover.reset(LoadSprite("log_cover.akb", nullptr, 0, -1, nullptr, 0, 0));
        m_HelpBuffer.reset(CreateSprite(0, 0, kHelpBufferWidth, kHelpBufferHeight, -1, 0));
    } catch (const CExecException&) {
        // Emptying the sheet is enough to make the check below fail, whichever of the three threw.
        m_Sheet.reset();
    }
    if (!m_Sheet || !m_Cover || !m_HelpBuffer) {
        App().MessageBox(kFailure, MB_OK);
        ReleaseParts();
        return 0;
    }
    m_PartsMade = true;
    return 1;
}

// Clearing m_PartsMade makes the next Run build the sprites again instead of drawing with empty
// pointers.
void CBacklogScreen::ReleaseParts() {
    IBackLog::ReleaseParts();
    m_Sheet.reset();
    m_Cover.reset();
    m_HelpBuffer.reset();
    m_PartsMade = false;
}

// Prepares the layers, the area map, the marks and the text area, draws the page unseen and then
// fades it in. The base's Enter comes first because the drawing uses the position and entry count.
void CBacklogScreen::Enter() {
    IBackLog::Enter();
    CSpriteLayer* front = GetFrontLayer();
    CSpriteLayer* back = GetBackLayer();
    if (!m_PartsMade || !front || !back) {
        // Without its parts or layers the page stops the run at once and asks to leave.
        m_Running = 0;
        m_Result = SELECT_RESULT{0, SYSTEM_PAGE_LEAVE, ""};
        return;
    }
    LockRender();
    if (CSpriteLayer* rows = FindSpriteLayer(ROW_LAYER)) rows->FillRect(0, 0, kScreenWidth, kScreenHeight, 0, 1);
    UnlockRender();
    // Loaded before the first drawing, since DrawArea looks each tab up in this map and skips
    // those it does not find.
    m_AreaMap.Load("backlog00.area");
    LockRender();
    front->SetAlpha(0, 0, kScreenWidth, kScreenHeight, 0);
    UnlockRender();
    CHistoryBuffer* history = History(m_Document);
    // One mark per history entry, indexed by age and all clear, so marks do not last from one
    // visit to the next. Recording is off during the run, which keeps the ages fixed.
    m_Marks.assign(history ? history->GetEntryCount() : 0, 0);
    const int32_t area[] = {kTextLeft, 0, kTextRight, kScreenHeight};
    // The loop relies on the four area variables having consecutive numbers in the order left,
    // top, right, bottom.
    for (size_t i = 0; i < std::size(area); ++i) m_Document->SetSystemInt(SV_AREA_LEFT + i, area[i]);
    back->SetPosition(0, 0);
    front->SetPosition(0, 0);
    SetTitleBand(m_Sheet.get(), kTabOriginX, kTabOriginY, kBandX, kBandY, kCaptionX, kCaptionY);
    // Not presented here, because the opening fade brings the finished page into view.
    DrawEntries(STATE_NORMAL, 0);
    OpenAnimation();
    SetConfigInt("/Config/BackLogMode", 100);
}

// Does nothing when the page is already shown, so a second call does not fade it again from
// transparent.
void CBacklogScreen::OpenAnimation() {
    if (m_Shown) return;
    CSpriteAnime anime;
    FadeLayers(anime, 1, 0, 255);
    FadeInParts(anime);
    anime.PlayAndWait();
    m_Shown = 1;
}

// With `animate` the layers fade out first; without it they vanish at once. Both ways end with the
// layers hidden and the frame redrawn.
void CBacklogScreen::ClosePage(int animate) {
    if (animate) {
        CSpriteAnime anime;
        FadeLayers(anime, 0, 255, 0);
        FadeOutParts(anime);
        anime.PlayAndWait();
        m_Shown = 0;
    }
    if (CSpriteLayer* back = GetBackLayer()) back->SetVisible(0);
    if (CSpriteLayer* front = GetFrontLayer()) front->SetVisible(0);
    ISystemParts::CloseAnimation();
    m_Shown = 0;
    RedrawIfReady();
}

// An age outside the history counts as unmarked, so callers may pass the age of an empty row.
int CBacklogScreen::IsMarked(int age) const {
    return age >= 0 && static_cast<size_t>(age) < m_Marks.size() ? m_Marks[static_cast<size_t>(age)] : 0;
}

void CBacklogScreen::SetMarked(int age, int marked) {
    if (age >= 0 && static_cast<size_t>(age) < m_Marks.size()) m_Marks[static_cast<size_t>(age)] = marked ? 1 : 0;
}

bool CBacklogScreen::AnyMarked() const {
    return std::any_of(m_Marks.begin(), m_Marks.end(), [](int mark) { return mark != 0; });
}

// Copies one picture from the sheet to the front layer. It presents nothing, so several cells can
// be drawn before one redraw.
void CBacklogScreen::CopyCell(int x, int y, int width, int height, int sx, int sy) {
    CSpriteLayer* front = GetFrontLayer();
    if (!front || !m_Sheet) return;
    LockRender();
    front->Copy(x, y, width, height, m_Sheet.get(), sx, sy, 1);
    UnlockRender();
}

// Makes the rectangle see-through so that the back layer shows there.
void CBacklogScreen::ClearFront(int x, int y, int width, int height) {
    CSpriteLayer* front = GetFrontLayer();
    if (!front) return;
    LockRender();
    front->SetAlpha(x, y, width, height, 0);
    UnlockRender();
}

// Draws everything for the current m_Position. Callers set the position first and pass
// STATE_PRESSED for the thumb while it is being dragged.
void CBacklogScreen::DrawEntries(int thumbState, int present) {
    // Every control is about to be drawn normal, so the hovered area is forgotten and the next
    // Update highlights it afresh.
    m_Hovered = -1;
    m_Document->SetSystemInt(SV_TEXT_COLOR, kTextWhite);
    m_Document->SetSystemInt(SV_EDGE_COLOR, 0);
    if (CSpriteLayer* back = GetBackLayer(); back && m_Cover && m_Sheet) {
        LockRender();
        // The cover is copied first because rows are blended onto the back layer; without it the
        // text of the last position would stay under the new text.
        back->Copy(0, 0, kScreenWidth, kScreenHeight, m_Cover.get(), 0, 0, 1);
        back->AlphaBlend(kTrackX, kTrackY, kTrackWidth, kTrackHeight, m_Sheet.get(), kTrackSourceX, 0);
        UnlockRender();
    }
    for (int r = 0; r < ROWS; ++r) DrawRow(r, STATE_NORMAL);
    // The voice buttons come after the rows, since DrawRow clears the part of the front layer in
    // which they stand.
    for (int r = 0; r < ROWS; ++r) DrawArea(AreaId(GROUP_ROW, r), STATE_NORMAL, 0);
    for (int r = 0; r < ROWS; ++r) DrawArea(AreaId(GROUP_JUMP, r), STATE_NORMAL, 0);
    DrawArea(AREA_PAGE_OLDER, STATE_NORMAL, 0);
    DrawArea(AREA_PAGE_NEWER, STATE_NORMAL, 0);
    DrawArea(AREA_PLAY, STATE_NORMAL, 0);
    DrawArea(AREA_OLDER, STATE_NORMAL, 0);
    DrawArea(AREA_NEWER, STATE_NORMAL, 0);
    DrawThumb(m_Position, thumbState, 0);
    for (int t = 0; t <= 10; ++t) DrawArea(AreaId(TAB_GROUP, t), STATE_NORMAL, 0);
    if (present) RedrawIfReady();
}

// Draws one row by making its name and text on the work layer and blending them onto the back
// layer. Running the script also leaves this row's voices in the voice list, which the replay
// relies on. The voice button is left for the caller to draw again.
void CBacklogScreen::DrawRow(int row, int state) {
    if (row < 0 || row >= ROWS) return;
    const int y = RowY(row);
    // This strip holds the voice button and the check box as well. Row 0 clears y 34 to 234, with
    // the button from 75 and the box from 188.
    ClearFront(0, y, kRowTextWidth, kRowHeight);
    const int index = RowEntry(row);
    const HISTORY_ENTRY* entry = UsedEntry(index);
    const std::vector<uint8_t>* script = entry ? GetBackLogScript(index) : nullptr;
    // A row without an entry or script stays blank, check box included.
    if (!script) return;
    CSpriteLayer* rows = FindSpriteLayer(ROW_LAYER);
    if (rows) {
        LockRender();
        // The work layer keeps what was drawn on it before, so the row's band is emptied or the
        // old text would be blended in again.
        rows->SetAlpha(0, y, kRowLayerClearWidth, kRowHeight, 0);
        UnlockRender();
    }
    // Emptied before the script runs so that the list ends up with this row's voices alone.
    ClearVoiceList();
    CPelmorDoc& doc = *m_Document;
    doc.SetSystemInt(SV_TEXT_COLOR, state == STATE_PRESSED ? kTextPressed : kTextWhite);
    // Sets the pen and the area's top left corner together, so the text starts exactly at the
    // corner of its area.
    const auto placePen = [&doc](int top) {
        doc.SetSystemInt(SV_PEN_X, kTextLeft);
        doc.SetSystemInt(SV_PEN_Y, top);
        doc.SetSystemInt(SV_AREA_LEFT, kTextLeft);
        doc.SetSystemInt(SV_AREA_TOP, top);
    };
    placePen(y);
    int textTop = y;
    // A name takes a line of its own. With a line height of 30, row 1 has its name at 241 and its
    // text from 271; without a name the text starts at 241.
    if (!entry->name.empty()) {
        STRING_DRAW_PARAM request;
        request.text = entry->name;
        request.x = doc.GetSystemInt(SV_PEN_X);
        request.y = doc.GetSystemInt(SV_PEN_Y);
        request.halfWidth = doc.GetSystemInt(SV_CELL_WIDTH) / 2;
        request.lineHeight = doc.GetSystemInt(SV_LINE_HEIGHT);
        request.colour = static_cast<uint32_t>(doc.GetSystemInt(SV_TEXT_COLOR));
        request.edgeColour = static_cast<uint32_t>(doc.GetSystemInt(SV_EDGE_COLOR));
        request.flags = 3;
        request.area = RECT{doc.GetSystemInt(SV_AREA_LEFT), doc.GetSystemInt(SV_AREA_TOP),
                            doc.GetSystemInt(SV_AREA_RIGHT), doc.GetSystemInt(SV_AREA_BOTTOM)};
        request.lineStartCheck = 0;
        request.target = FindSpriteLayer(doc.GetSystemInt(SV_TEXT_LAYER));
        // When the text layer is not found the name is skipped, but the text still starts one line
        // lower.
        if (request.target) {
            LockRender();
            CFuncString().DrawString(request);
            UnlockRender();
        }
        textTop = y + doc.GetSystemInt(SV_LINE_HEIGHT);
    }
    placePen(textTop);
    // The recorded bytes end in the 0 that ends a script; a damaged entry draws what it
    // reaches before the machine stops it.
    const std::vector<uint8_t> code = *script;
    CScriptVM* vm = doc.GetScriptVM();
    // Cleared before and after the run so that a hold left by one script does not reach the next.
    // The second call is reached after a caught exception too.
    if (vm) vm->SetLineStartHold(0);
    try {
        AttachScript(code);
    } catch (const CExecException&) {
    }
    if (vm) vm->SetLineStartHold(0);
    if (CSpriteLayer* back = GetBackLayer(); back && rows) {
        LockRender();
        // Source and target use the same coordinates, so text appears on the page exactly where
        // the script placed it on the work layer.
        back->AlphaOver(kRowTextX, y, kRowTextWidth, kRowHeight, rows, kRowTextX, y);
        UnlockRender();
    }
    // The clearing above removed the check box, so it is put back here with its mark.
    DrawArea(AreaId(GROUP_CHECK, row), STATE_NORMAL, 0);
}

void CBacklogScreen::DrawThumb(int position, int state, int present) {
    // The whole column is cleared because the thumb's last place is not kept. With a maximum of 0
    // there is nothing to scroll and no thumb is drawn.
    ClearFront(kThumbX, kThumbColumnY, kThumbWidth, kThumbColumnHeight);
    if (m_Maximum > 0)
        CopyCell(kThumbX, ThumbTop(position, m_Maximum), kThumbWidth, kThumbHeight, kThumbSourceX,
                 kThumbHeight * state);
    if (present) {
        ShowStatusText(AREA_THUMB);
        RedrawIfReady();
    }
}

// Draws one control in a state, though the page's own condition may override the state asked for.
// With `present` it also sets the help line, unless `status` was cleared, and redraws the frame.
void CBacklogScreen::DrawArea(int area, int state, int present) {
    if (area < 0) return;
    const int group = area >> 8, index = area & 0xFF;
    // States select picture rows on the sheet, so a value out of range would copy from outside the
    // control's pictures.
    state = std::clamp(state, 0, 3);
    bool status = true;
    switch (group) {
    case GROUP_ROW: {
        if (index >= ROWS) return;
        // Row 1's button stands at 75 + 207 = 282, and its pressed picture starts at 102 * 2 = 204
        // on the sheet.
        const int y = 75 + kRowStep * index;
        if (EntryHasVoice(RowEntry(index))) {
            CopyCell(22, y, 102, 102, 996, 102 * state);
        } else {
            // Entries change rows as the page scrolls, so a button left from the previous entry
            // has to be removed.
            ClearFront(22, y, 102, 102);
            status = false;
        }
        break;
    }
    case GROUP_CHECK: {
        if (index >= ROWS) return;
        const int y = 188 + kRowStep * index;
        if (!EntryHasVoice(RowEntry(index))) {
            ClearFront(59, y, 32, 32);
            return;
        }
        // A marked box has one picture for every state, so hovering over it does not change its
        // look.
        if (IsMarked(m_Position + 2 - index))
            CopyCell(59, y, 32, 32, 362, 96);
        else
            CopyCell(59, y, 32, 32, 362, 32 * state);
        break;
    }
    case GROUP_JUMP:
        if (index >= ROWS || RowEntry(index) < 0) return;
        CopyCell(1007, 106 + kRowStep * index, 76, 38, 286, 38 * state);
        break;
    case GROUP_ENTRY:
        if (index == 0 || index == 1) {
            // Whatever state is asked for, a step button at its end of the history is drawn
            // unavailable, and the help line is left alone.
            const bool limit = index == 0 ? m_Position == m_Maximum : m_Position == 0;
            if (limit) {
                state = STATE_UNAVAILABLE;
                status = false;
            }
            CopyCell(1093, index == 0 ? 28 : 632, 32, 32, index == 0 ? 222 : 254, 32 * state);
        } else if (index == 2) {
            // DrawThumb sets the help line and presents by itself, so the closing part is skipped.
            DrawThumb(m_Position, state, present);
            return;
        } else {
            return;
        }
        break;
    case GROUP_PAGE:
        if (index > 1) return;
        if (index == 0 ? m_Position == m_Maximum : m_Position == 0) state = STATE_UNAVAILABLE;
        CopyCell(1166, index == 0 ? 227 : 307, 81, 57, index == 0 ? 0 : 81, 57 * state);
        break;
    case GROUP_PLAY:
        // Depends on the marks, so whoever changes a mark has to draw this button again.
        if (!AnyMarked()) state = STATE_UNAVAILABLE;
        CopyCell(1158, 399, 102, 102, 394, 102 * state);
        break;
    case GROUP_VOICE_TEXT: break;
    case TAB_GROUP: {
        // Only the tabs that the page's area file has.
        if (!m_AreaMap.Find(area)) return;
        // A tab's own state wins over the one asked for, so hovering does not light up a tab that
        // is not in its normal state.
        if (const int own = GetTabState(index); own != TAB_NORMAL) state = own;
        DrawTab(index, state);
        if (present) {
            // The text follows the hovered area and not the tab being drawn, so redrawing some
            // other tab does not change the help.
            ShowStatusText(m_Hovered);
            RedrawIfReady();
        }
        return;
    }
    default: return;
    }
    if (present) {
        if (status) ShowStatusText(area);
        RedrawIfReady();
    }
}

// Help text for an area, or null for none. Voice buttons fall to the default and have no text.
// Each table is guarded by its length, so an index past its end gives null as well.
const char* CBacklogScreen::StatusText(int area) {
    if (area < 0) return nullptr;
    const int group = area >> 8, index = area & 0xFF;
    switch (group) {
    case GROUP_CHECK: return "連続音声再生したい履歴をチェックします";
    case GROUP_JUMP: return "この履歴の箇所からゲームを再開します";
    case GROUP_ENTRY: {
        static const char* const kTexts[] = {"１個前の履歴を表示します", "１個次の履歴を表示します",
                                             "履歴をスクロールします"};
        return index < 3 ? kTexts[index] : nullptr;
    }
    case GROUP_PAGE: {
        static const char* const kTexts[] = {"１ページ分前の履歴を表示します", "１ページ分後の履歴を表示します"};
        return index < 2 ? kTexts[index] : nullptr;
    }
    case GROUP_PLAY: return "チェックを付けた音声を連続再生します";
    case GROUP_VOICE_TEXT: return "音声を再生します";
    case TAB_GROUP: {
        static const char* const kTabs[] = {"環境設定を開きます",   "サウンド設定を開きます", "履歴画面を開きます",
                                            "セーブ画面を開きます", "ロード画面を開きます",   nullptr,
                                            nullptr,                "履歴画面から抜けます",   "タイトル画面に戻ります",
                                            "ゲームを終了します"};
        // Entries 5 and 6 are null, which gives those two tabs a blank help line.
        return index < 10 ? kTabs[index] : nullptr;
    }
    default: return nullptr;
    }
}

// Makes the line in the buffer and copies it over the old one, so the front layer goes straight
// from one text to the next. An area without text, such as -1, blanks the line. The caller does
// the redraw.
void CBacklogScreen::ShowStatusText(int area) {
    CSpriteLayer* front = GetFrontLayer();
    if (!front || !m_HelpBuffer) return;
    LockRender();
    m_HelpBuffer->SetAlpha(0, 0, kHelpWidth, kHelpHeight, 0);
    UnlockRender();
    if (const char* text = StatusText(area))
        DrawHelpText(text, m_HelpBuffer.get(), 0xFFFFFF, kHelpSize, 0, 0, kHelpWidth,
                     kHelpBufferHeight);
    LockRender();
    front->Copy(kHelpX, kHelpY, kHelpWidth, kHelpHeight, m_HelpBuffer.get(), 0, 0, 1);
    UnlockRender();
}

void CBacklogScreen::Update() {
    if (!m_Running) return;
    const int area = HitTest();
    // Nothing is drawn while the pointer stays in one area, so this can be called every frame.
    if (area == m_Hovered) return;
    if (m_Hovered != -1) {
        ShowStatusText(-1);
        // The area left behind is drawn normal while m_Hovered still names it; after the
        // assignment below its code would be lost and it would stay highlighted.
        DrawArea(m_Hovered, STATE_NORMAL, 1);
    }
    // Set before the drawing, because the help line of a tab is chosen from m_Hovered.
    m_Hovered = area;
    if (area == -1) {
        ShowStatusText(-1);
        RedrawIfReady();
    } else {
        DrawArea(area, STATE_HOVERED, 1);
    }
}
