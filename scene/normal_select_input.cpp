// What the choice display does with the player's input: the pass that follows the
// pointer, deciding a row, an arrow or a bar button, the right click, Backspace, the
// wheel and the arrow keys.
#include "core/config_accessors.h"
#include "core/redraw.h"
#include "frame/input.h"
#include "scene/mes_wnd.h"
#include "scene/normal_select.h"
#include "scene/select_keys.h"
#include "scene/system_hub.h"
#include "script/choice_history.h"
#include "script/game_status.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

constexpr size_t kReplayMode = 69, kSaveExists = 53;
constexpr int kSoundChannel = 4;
// Bar ids.
constexpr int kSaveButton = 0, kLoadButton = 1, kBackLogButton = 6, kConfigButton = 10;

// Ids 256 to 511 are hit areas that DecideBar does not pass to OnButton.
bool InBodyGroup(int id) { return id >= 256 && id < 512; }

}  // namespace

// Compares the pointer and the settings with the state last drawn and acts only on differences.
// The key handlers call it after moving the cursor, so m_Hovered and m_BarHovered follow the move
// at once.
void CNormalSelect::Update() {
    m_BarHovered = TrackHover(m_BarHovered, 1);
    if (IsAutoRead() != (m_AutoReading != 0)) SyncAutoRead(1);
    if (IsOneMes() != (MesReadSkipOn != 0)) {
        SyncReadSkip(1);
        MesMenuOpen = GetConfigInt(config_keys::kMesWndWndOpen);
    }
    const int id = HitTest();
    // The old cell goes back to normal before the new one lights up. A disabled row still becomes
    // m_Hovered although DrawChoice leaves it unlit, so Decide has to test the option again.
    if (id != m_Hovered) {
        if (m_Hovered >= 0) DrawChoice(m_Hovered, 0);
        if (id >= 0) DrawChoice(id, 1);
        m_Hovered = id;
    }
}

// Hidden choices are only shown again; that press decides nothing. Otherwise an arrow or row under
// the pointer comes before the bar, which is reached only with m_Hovered at -1.
void CNormalSelect::Decide() {
    if (!m_Shown) {
        OpenAnimation();
        m_Hovered = -1;
    } else if (m_Hovered == kArrowUp || m_Hovered == kArrowDown) {
        PlayDecideSound(kSoundChannel);
        DrawChoice(m_Hovered, 2);
        ISelect::Decide();
        // The page needs no range check, because DrawPage adds an arrow's area only when there is
        // a page in that direction. The new page is drawn with normal cells, so m_Hovered is then
        // reset to -1 and the next Update lights whatever lies under the pointer.
        DrawPage(m_Page + (m_Hovered == kArrowUp ? -1 : 1));
        OpenAnimation();
        m_Hovered = -1;
    } else if (m_Hovered >= 0 && m_Hovered < kRowsPerPage) {
        const CHOICE_OPTION* option = OptionAt(m_Hovered);
        const bool enabled = option && EnableByte(*option) == 1;
        if (enabled) PlayDecideSound(kSoundChannel);
        DrawChoice(m_Hovered, 2);
        ISelect::Decide();
        if (enabled) {
            // Option id 0 answers 1 and id 4 answers 5, which keeps every valid id apart from the
            // -1 of a return to the scene selection. The choice history receives the same shifted
            // value.
            const int32_t value = option->value + 1;
            m_Result = SELECT_RESULT{0, value, {}};
            if (CChoiceHistory* history = m_Document ? m_Document->GetChoiceHistory() : nullptr)
                history->SetChoice(value);
            m_Running = 0;
        }
    } else if (m_Hovered == -1 && m_BarHovered >= 0) {
        DecideBar();
    }
    ISelect::Decide();
}

// The cases that open another screen call OpenAnimation afterwards to bring the choices back. The
// hide button does not: it leaves m_Shown at 0, so the next Decide or Cancel shows them again.
void CNormalSelect::DecideBar() {
    if (!InBodyGroup(m_BarHovered)) OnButton(m_BarHovered, 1);
    switch (m_BarHovered) {
        case kHideButton:
            HideTooltip();
            Hide(1);
            m_BarHovered = -1;
            return;
        case kBackLogButton:
            ClearWheel();
            HideTooltip();
            if (m_GameSystem) m_GameSystem->OpenBackLog();
            OpenAnimation();
            return;
        case kConfigButton:
            ClearWheel();
            HideTooltip();
            Hide(1);
            if (m_GameSystem) m_GameSystem->OpenConfig();
            OpenAnimation();
            return;
        case kSaveButton:
            HideTooltip();
            if (m_GameSystem) m_GameSystem->OpenSave();
            OpenAnimation();
            return;
        case kLoadButton:
            HideTooltip();
            if (m_GameSystem) m_GameSystem->OpenLoad();
            OpenAnimation();
            return;
        default:
            return;
    }
}

// Hidden choices are just shown again. Otherwise value flag 69 selects the action: 1 asks about
// returning to the scene selection, 0 follows the kSystem setting, and other values do neither.
void CNormalSelect::Cancel() {
    if (!m_Shown) {
        OpenAnimation();
        ISelect::Cancel();
        return;
    }
    ISelect::Cancel();
    const int32_t replay = ValueFlag(kReplayMode);
    if (replay == 1) {
        try {
            if (m_GameSystem) m_GameSystem->ConfirmReturn(ISystemHub::RETURN_SCENE_SELECTION, 0);
        } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
            // Only this code ends the choice, with -1 as the answer. Other document codes are
            // rethrown to the caller and leave m_Result untouched.
            if (code != CPelmorDoc::DOCUMENT_CONTINUE) throw;
            m_Result = SELECT_RESULT{0, -1, {}};
            m_Running = 0;
        }
    } else if (replay == 0) {
        switch (GetConfigInt(config_keys::kSystem)) {
            case 0:
                PlayCancelSound(kSoundChannel);
                HideTooltip();
                Hide(1);
                ISelect::Cancel();
                break;
            case 1:
                // The setting is flipped and copied to m_AutoReading together, so the next Update
                // finds no difference and does not sync a second time. Case 3 does the same with
                // MesReadSkipOn.
                SetConfigInt(config_keys::kAutoRead.path, IsAutoRead() ? 0 : 1);
                m_AutoReading = IsAutoRead() ? 1 : 0;
                RedrawButtons(1);
                RedrawIfReady();
                break;
            case 2:
                if (m_GameSystem) m_GameSystem->OpenConfig();
                OpenAnimation();
                break;
            case 3:
                SetConfigInt(config_keys::kOneMes.path, IsOneMes() ? 0 : 1);
                MesReadSkipOn = IsOneMes() ? 1 : 0;
                RedrawButtons(1);
                RedrawIfReady();
                break;
            case 4:
                if (m_GameSystem) {
                    if (ValueFlag(kSaveExists) == 1)
                        m_GameSystem->OpenLoad();
                    else
                        m_GameSystem->OpenConfig();
                }
                OpenAnimation();
                break;
            case 5:
                if (m_GameSystem) {
                    // Run sets this bit when value flag 69 is 0; if it has been cleared since, the
                    // settings open instead.
                    if (GetGameStatus() & GAME_STATUS_CAN_SAVE)
                        m_GameSystem->OpenSave();
                    else
                        m_GameSystem->OpenConfig();
                }
                OpenAnimation();
                break;
            default:
                break;
        }
    }
    ISelect::Cancel();
}

void CNormalSelect::OnBackspaceKey() {
    if (m_Shown) {
        ClearWheel();
        if (CountBackLogEntries() > 0 && m_GameSystem) {
            m_GameSystem->OpenBackLog();
            OpenAnimation();
        }
        // Zeroes the wheel again after the backlog, so that turns made there are not left over for
        // the choice.
        ClearWheel();
    }
    WaitRelease(KEY_BACKSPACE);
}

void CNormalSelect::OnWheel(int delta) {
    ClearWheel();
    // Wheel down does nothing at a choice.
    if (m_Shown && delta > 0 && CountBackLogEntries() > 0 && m_GameSystem) {
        m_GameSystem->OpenBackLog();
        OpenAnimation();
    }
    ClearWheel();
}

// Moves only the cursor, not m_Hovered; the hover changes when Update next runs its hit test.
void CNormalSelect::MoveTo(int id) { m_AreaMap.MoveCursorTo(id); }

void CNormalSelect::MoveToBar(int id) {
    if (CAreaMap* map = GetActiveMap()) map->MoveCursorTo(id);
}

// Walks upwards from the bar through the page. With six options, page 0 goes hide button, down
// arrow, row 3 and on to row 0, where it stops; page 1 goes hide button, row 1, row 0, up arrow.
// Other bar buttons lead to the hide button first, and with nothing hovered the cursor starts at
// row 0.
void CNormalSelect::OnUpKey() {
    if (m_Shown) {
        const int h = m_Hovered, b = m_BarHovered;
        if (h == -1 && b == -1)
            MoveTo(0);
        else if (h == -1 && b == kHideButton)
            MoveTo(m_Page == m_LastPage ? m_Rows - 1 : kArrowDown);
        else if (h == -1)
            MoveToBar(kHideButton);
        else if (h == 0 && m_Page != 0)
            MoveTo(kArrowUp);
        else if (h == kArrowDown)
            MoveTo(m_Rows - 1);
        else if (h >= 1 && h <= 3)
            MoveTo(h - 1);
        Update();
    }
    WaitRelease(KEY_UP);
}

// The reverse walk: the last row leads to the down arrow, or to the hide button on the last page.
// The arrows must be tested before the general step, since the up arrow's id 4 plus 1 would land
// on the down arrow.
void CNormalSelect::OnDownKey() {
    if (m_Shown) {
        const int h = m_Hovered, b = m_BarHovered;
        if (h == -1 && b == -1)
            MoveTo(0);
        else if (h == -1 && b == kHideButton)
            MoveToBar(kMenuButton);
        else if (h == -1)
            ;  // the bar has nothing below it
        else if (h == kArrowUp)
            MoveTo(0);
        else if (h == kArrowDown)
            MoveToBar(kHideButton);
        else if (h == m_Rows - 1)
            m_Page == m_LastPage ? MoveToBar(kHideButton) : MoveTo(kArrowDown);
        else
            MoveTo(h + 1);
        Update();
    }
    WaitRelease(KEY_DOWN);
}

// Steps along the bar from the hide button to the menu button and, with the menu open, through ids
// 10 down to 0, where it stops. The empty branch for b at -1 keeps a hovered row from falling
// through to the closed-menu case and jumping to the bar.
void CNormalSelect::OnLeftKey() {
    if (m_Shown) {
        const int h = m_Hovered, b = m_BarHovered;
        const bool open = MesMenuOpen == 1;
        if (h == -1 && b == -1)
            MoveTo(0);
        else if (b == kMenuButton) {
            if (open) MoveToBar(kConfigButton);
        } else if (b == -1) {
        } else if (b == kHideButton || b == kBodyArea) {
            MoveToBar(kMenuButton);
        } else if (b >= 1 && b <= 10) {
            MoveToBar(open ? b - 1 : kMenuButton);
        } else if (!open) {
            MoveToBar(kMenuButton);
        }
        Update();
    }
    WaitRelease(KEY_LEFT);
}

// Runs the other way: with the menu open, id 3 leads to 4, and id 10 to the menu button, then to
// the hide button.
void CNormalSelect::OnRightKey() {
    if (m_Shown) {
        const int h = m_Hovered, b = m_BarHovered;
        const bool open = MesMenuOpen == 1;
        if (h == -1 && b == -1)
            MoveTo(0);
        else if (b == -1) {
        } else if (b == kBodyArea) {
            MoveToBar(kMenuButton);
        } else if (b == kMenuButton) {
            MoveToBar(kHideButton);
        } else if (!open) {
            // With the menu closed the numbered buttons are not stepped through; any bar id that
            // gets this far, the hide button included, leads to the menu button.
            MoveToBar(kMenuButton);
        } else if (b >= 0 && b <= 9) {
            MoveToBar(b + 1);
        } else if (b == kConfigButton) {
            MoveToBar(kMenuButton);
        }
        Update();
    }
    WaitRelease(KEY_RIGHT);
}
