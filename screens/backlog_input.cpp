// The backlog page's input: decides on its controls, the voice replay and continuous
// play, the jump back, dragging the scroll thumb and the arrow keys.
#include <algorithm>

#include "core/config_accessors.h"
#include "core/config_keys.h"
#include "core/redraw.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "media/wave_manager.h"
#include "platform/sync.h"
#include "scene/mes_wnd.h"
#include "screens/backlog_screen.h"
#include "screens/dialog.h"
#include "screens/game_system.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

constexpr int kSoundChannel = 4;
// Where the Right key goes from nothing: the voice text's place.
constexpr int kVoiceTextArea = 10 * 256;
// A row is reached at this point of its area.
constexpr int kRowPointX = 650, kRowPointY = 98;
// The thumb's column on the track.
constexpr int kThumbLeft = 1095, kThumbRight = 1123, kThumbHeight = 88;

int Tab(int t) { return AreaId(ISystemParts::TAB_GROUP, t); }

}  // namespace

// An area code holds its group above the low byte and its index in it, so 0x0702 is group 7, index
// 2. A case that breaks goes on to the closing ISelect::Decide; a case that returns has either
// made that call itself or ended without it.
void CBacklogScreen::Decide() {
    const int area = m_Hovered;
    if (area < 0) return;
    const int group = area >> 8, index = area & 0xFF;
    switch (group) {
    case GROUP_ROW: DecideRow(index); return;
    case GROUP_CHECK: {
        // A row without a voice shows no check box, so a decide there changes no mark.
        if (index >= ROWS || !EntryHasVoice(RowEntry(index))) break;
        // The bottom row is the newest of the three, so ages run upwards: at position 5, row 2
        // holds age 5 and row 0 holds age 7.
        const int age = m_Position + 2 - index;
        SetMarked(age, !IsMarked(age));
        DrawArea(area, STATE_HOVERED, 1);
        // The play button is drawn unavailable while nothing is marked, so each toggle has to
        // redraw it.
        DrawArea(AREA_PLAY, STATE_NORMAL, 1);
        break;
    }
    case GROUP_JUMP: DecideJump(index); return;
    case GROUP_ENTRY:
        if (index == 0 || index == 1) {
            // Index 0 steps towards older entries and index 1 towards newer ones; at the matching
            // end of the history the decide does nothing, not even a sound.
            if (index == 0 ? m_Position == m_Maximum : m_Position == 0) return;
            PlayDecideSound(kSoundChannel);
            DrawArea(area, STATE_PRESSED, 1);
            ScrollTo(m_Position + (index == 0 ? 1 : -1));
        } else if (index == 2) {
            DragAndSettle();
        }
        break;
    case GROUP_PAGE: {
        if (index > 1 || (index == 0 ? m_Position == m_Maximum : m_Position == 0)) return;
        PlayDecideSound(kSoundChannel);
        DrawArea(area, STATE_PRESSED, 1);
        ISelect::Decide();
        // The step is clamped at both ends: from 4 with a maximum of 5, older gives min(5, 7) = 5;
        // from 2, newer gives max(-1, 0) = 0.
        ScrollTo(index == 0 ? std::min(m_Maximum, m_Position + ROWS) : std::max(m_Position - ROWS, 0));
        return;
    }
    case GROUP_PLAY:
        if (!AnyMarked()) return;
        PlayDecideSound(kSoundChannel);
        PlayChecked();
        break;
    case TAB_GROUP: DecideTabArea(area); return;
    default: break;
    }
    ISelect::Decide();
}

void CBacklogScreen::ScrollTo(int position) {
    SetPosition(position);
    DrawEntries(STATE_NORMAL, 1);
    m_Hovered = -1;
}

// Plays one row's voices. Drawing the row pressed runs its script, which fills the voice list that
// PlayRowVoices then works through, so no other row may be drawn between the two.
void CBacklogScreen::DecideRow(int row) {
    if (GetConfigInt(config_keys::kVoiceEnable) == 0) return;
    if (row >= ROWS || !EntryHasVoice(RowEntry(row))) {
        ISelect::Decide();
        return;
    }
    const int button = AreaId(GROUP_ROW, row);
    PlayDecideSound(kSoundChannel);
    StopVoice();
    DrawRow(row, STATE_PRESSED);
    // DrawRow clears the strip in which the voice button stands, so the button has to be drawn
    // again after it, here and below.
    DrawArea(button, STATE_PRESSED, 1);
    ShowStatusText(-1);
    RedrawIfReady();
    // PlayRowVoices takes a decide as the order to stop, so the press that started the replay must
    // be let go first.
    WaitRelease(CInput::kDecide);
    PlayRowVoices();
    DrawRow(row, STATE_NORMAL);
    DrawArea(button, STATE_NORMAL, 1);
    ShowStatusText(-1);
    RedrawIfReady();
    m_Hovered = -1;
}

void CBacklogScreen::DecideJump(int row) {
    // A row outside the page becomes -1, which UsedEntry answers with null, so the one test below
    // covers both a bad row and an empty one.
    const int index = row < ROWS ? RowEntry(row) : -1;
    if (!UsedEntry(index)) {
        ISelect::Decide();
        return;
    }
    const int button = AreaId(GROUP_JUMP, row);
    PlayDecideSound(kSoundChannel);
    DrawArea(button, STATE_PRESSED, 1);
    ISelect::Decide();
    CDialog dialog;
    const int made = dialog.Create(DIALOG_JUMP_BACK, 102);
    if (made == 1 && dialog.Run().value != CDialog::ANSWER_YES) {
        // No, or cancelled: the page goes on as it was.
        DrawArea(button, STATE_NORMAL, 1);
        m_Hovered = -1;
        return;
    }
    // The jump leaves the page by an exception, so the message window's text area has to be reset
    // before it.
    if (CMesWnd* window = m_GameSystem ? m_GameSystem->GetMesWnd() : nullptr) window->ResetTextArea();
    CScriptVM* vm = m_Document ? m_Document->GetScriptVM() : nullptr;
    if (CHistoryBuffer* history = vm ? vm->GetHistory() : nullptr) history->JumpBack(index);
}

void CBacklogScreen::DecideTabArea(int area) {
    const int tab = area & 0xFF;
    // When DecideTab refuses the tab, nothing is drawn and the page goes on.
    if (!DecideTab(tab)) return;
    DrawTab(tab, STATE_PRESSED);
    RedrawIfReady();
    ISelect::Decide();
    ISelect::Decide();
}

// Plays the marked entries from oldest to newest, scrolling to each one that is out of view. The
// marks stay set afterwards. A decide during a voice ends that entry's voices and goes on to the
// next mark, while a cancel ends the whole run.
void CBacklogScreen::PlayChecked() {
    // Kept now because DrawEntries sets m_Hovered to -1 when the loop scrolls.
    const int play = m_Hovered;
    DrawArea(play, STATE_PRESSED, 1);
    ISelect::Decide();
    bool cancelled = false;
    // The size is made signed so that an empty list starts at -1 and the loop body does not run.
    for (int age = static_cast<int>(m_Marks.size()) - 1; age >= 0; --age) {
        if (cancelled || IsInputOn(CInput::kCancel) || !Pump()) break;
        plat::Sleep(1);
        if (!IsMarked(age) || AgeEntry(age) < 0) continue;
        if (age < m_Position || age > m_Position + 2) {
            // The entry is put in the top row so that newer marks can follow without scrolling.
            // Age 7 at position 2 is outside ages 2 to 4, so the position becomes 5 and the row 5
            // + 2 - 7 = 0; ages 6 and 5 then fall in rows 1 and 2. Age 1 gives position 0 and row
            // 1.
            SetPosition(std::max(age - 2, 0));
            DrawEntries(STATE_NORMAL, 1);
        }
        const int row = m_Position + 2 - age;
        const int button = AreaId(GROUP_ROW, row);
        StopVoice();
        DrawRow(row, STATE_PRESSED);
        DrawArea(button, STATE_PRESSED, 1);
        cancelled = PlayRowVoices() == 0;
        DrawRow(row, STATE_NORMAL);
        DrawArea(button, STATE_NORMAL, 1);
    }
    DrawArea(play, STATE_NORMAL, 1);
    m_Hovered = -1;
}

void CBacklogScreen::DragThumb() {
    // The track calculations need a maximum above 0.
    if (m_Maximum == 0) return;
    const plat::Point start = GetGameCursorPos();
    const int top = ThumbTop(m_Position, m_Maximum);
    // A press beside the thumb first brings the page to the pointed place; a press on the thumb
    // leaves the page where it is.
    if (start.x < kThumbLeft || start.x > kThumbRight || start.y < top || start.y > top + kThumbHeight) {
        SetPosition(PositionFromPointer(start.y, m_Maximum));
        DrawEntries(STATE_PRESSED, 1);
    }
    int tracked = start.y, lastY = start.y;
    // Taken from the pointer and not from m_Position, so holding the thumb off its middle does not
    // scroll until the pointer reaches another position.
    int last = PositionFromPointer(tracked, m_Maximum);
    do {
        const plat::Point now = GetGameCursorPos();
        // Movement is added up from pointer differences and held at 0 at the top. From 20, a move
        // up by 50 gives 0, and a move down by 10 then gives 10 at once, wherever the pointer
        // itself is.
        tracked += now.y - lastY;
        lastY = now.y;
        if (tracked < 1) tracked = 0;
        // DrawEntries runs the script of every row shown, so the page is drawn again just when the
        // position changes.
        if (const int position = PositionFromPointer(tracked, m_Maximum); position != last) {
            last = position;
            SetPosition(position);
            DrawEntries(STATE_PRESSED, 1);
        }
        if (!Pump()) break;
        plat::Sleep(1);
    } while (IsInputOn(CInput::kDecide) || IsInputOn(CInput::kDragging));
    DrawThumb(m_Position, STATE_NORMAL, 1);
}

void CBacklogScreen::OnDrag() {
    if (m_Hovered == AREA_THUMB) DragAndSettle();
}

// After the drag the thumb and both step buttons are drawn without presenting and shown in one
// redraw. Clearing m_Hovered lets the next Update draw the area under the pointer as hovered.
void CBacklogScreen::DragAndSettle() {
    DragThumb();
    DrawArea(AREA_OLDER, STATE_NORMAL, 0);
    DrawArea(AREA_NEWER, STATE_NORMAL, 0);
    DrawThumb(m_Position, STATE_NORMAL, 0);
    RedrawIfReady();
    m_Hovered = -1;
}

// Gives the area an arrow key leads to, or `from` when there is nowhere to go. It changes no
// state; hasVoice tells which rows have a check box to land on.
int CBacklogScreen::NextArea(int from, int key, const bool hasVoice[ROWS]) {
    const bool up = key == KEY_UP_ARROW, down = key == KEY_DOWN_ARROW, left = key == KEY_LEFT_ARROW;
    const bool right = key == KEY_RIGHT_ARROW;
    if (!up && !down && !left && !right) return from;
    if (from < 0) return right ? kVoiceTextArea : AreaId(GROUP_ROW, 0);
    const int group = from >> 8, b = from & 0xFF;
    const auto row = [](int r) { return AreaId(GROUP_ROW, r); };
    const auto check = [](int r) { return AreaId(GROUP_CHECK, r); };
    const auto jump = [](int r) { return AreaId(GROUP_JUMP, r); };
    switch (group) {
    case GROUP_ROW:
        if (b >= ROWS) return from;
        if (up) return b == 0 ? from : row(b - 1);
        if (down) return b == 2 ? Tab(4) : row(b + 1);
        if (left) return hasVoice[b] ? check(b) : from;
        return jump(b);
    case GROUP_CHECK:
        if (b >= ROWS) return from;
        // A row without a check box is entered at its row area instead: with voices in rows 0 and
        // 2, Down from check 0 goes to row 1, Down again to row 2, and Left from there to check 2.
        if (up) return b == 0 ? from : hasVoice[b - 1] ? check(b - 1) : row(b - 1);
        if (down) return b == 2 ? Tab(0) : hasVoice[b + 1] ? check(b + 1) : row(b + 1);
        if (left) return from;
        return hasVoice[b] ? row(b) : jump(b);
    case GROUP_JUMP:
        if (b >= ROWS) return from;
        if (up) return b == 0 ? from : jump(b - 1);
        if (down) return b == 2 ? Tab(7) : jump(b + 1);
        if (left) return row(b);
        return b == 2 ? AREA_NEWER : AREA_OLDER;
    case GROUP_ENTRY:
        if (b == 0) return up ? from : down ? AREA_NEWER : left ? jump(0) : AREA_PAGE_OLDER;
        if (b == 1) return up ? AREA_OLDER : down ? Tab(7) : left ? jump(2) : AREA_PLAY;
        if (b == 2) return up ? AREA_OLDER : down ? AREA_NEWER : left ? jump(1) : AREA_PAGE_NEWER;
        return from;
    case GROUP_PAGE:
        if (b == 0) return up ? from : down ? AREA_PAGE_NEWER : left ? AREA_OLDER : from;
        if (b == 1) return up ? AREA_PAGE_OLDER : down ? AREA_PLAY : left ? AREA_OLDER : from;
        return from;
    case GROUP_PLAY: return up ? AREA_PAGE_NEWER : down ? Tab(9) : left ? AREA_NEWER : from;
    case TAB_GROUP:
        // Tabs 5 and 6 are no stops, so Left and Right step straight between 4 and 7.
        if (b > 4 && b < 7) return from;
        if (b > 9) return from;
        if (up) return AREA_PLAY;
        if (down) return from;
        if (left) return b == 7 ? Tab(4) : b == 0 ? from : Tab(b - 1);
        return b == 4 ? Tab(7) : b == 9 ? from : Tab(b + 1);
    default: return from;
    }
}

// Moves the mouse pointer and not m_Hovered; Update then finds the new area by its hit test and
// redraws, as it does for a real mouse move.
void CBacklogScreen::MoveByKey(int key) {
    bool hasVoice[ROWS];
    for (int r = 0; r < ROWS; ++r) hasVoice[r] = EntryHasVoice(RowEntry(r));
    const int to = NextArea(m_Hovered, key, hasVoice);
    if (to != m_Hovered) {
        if ((to >> 8) == GROUP_ROW) {
            // An area that is not in the loaded map leaves the pointer where it is.
            if (const AREA_RECORD* record = m_AreaMap.Find(to);
                record && m_Input && m_Input->GetMouse()) {
                const plat::Point client = GameToClient(record->left + kRowPointX, record->top + kRowPointY);
                m_Input->GetMouse()->SetPos(client.x, client.y);
            }
        } else {
            m_AreaMap.MoveCursorTo(to);
        }
    }
    Update();
    // Waiting for the release makes one press move one step.
    WaitRelease(key);
}
