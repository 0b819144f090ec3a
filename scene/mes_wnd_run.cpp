// The message window's run for one message: its start, the pass that steps the reveal
// and automatic reading, the inputs that move the story on, and its end.
#include "app/config_accessors.h"
#include "app/game_system_getter.h"
#include "app/get_time.h"
#include "app/input.h"
#include "app/redraw.h"
#include "platform/sync.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "scene/face_voice.h"
#include "scene/mes_settings.h"
#include "scene/mes_wnd.h"
#include "screens/game_system.h"
#include "script/flag_set.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

constexpr size_t kReplayMode = 69, kReturnToSceneSelection = 55, kNoBackgroundVoiceWait = 71;
constexpr size_t kSaveExists = 53;
// Bar buttons whose click during the reveal first shows the whole text: save, load,
// quick save, quick load, backlog.
bool RevealFirst(int hovered) { return hovered < 0 || (hovered >= 0 && hovered <= 3) || hovered == 6; }
constexpr int kSaveButton = 0, kLoadButton = 1, kBacklogButton = 6, kReadSkipButton = 8, kSkipAllButton = 9,
              kConfigButton = 10;

bool SceneSkipOn() { return GetConfigInt(config_keys::kSceneSkip) == 1; }

}  // namespace

SELECT_RESULT CMesWnd::ShowMessage(int32_t mode, int32_t id) {
    if (ValueFlag(kReplayMode) != 0)
        ClearGameStatusBits(GAME_STATUS_CAN_SAVE);
    else
        SetGameStatusBits(GAME_STATUS_CAN_SAVE);
    m_MarkedRead = 0;
    return CMesButton::ShowMessage(mode, id);
}

void CMesWnd::Enter() {
    if (SceneSkipOn()) {
        if (IsMessageRead()) {
            // A read message passes without a pass of the loop.
            m_Running = 0;
            return;
        }
        m_MarkedRead = 1;
        EndSceneSkip();
    }
    m_Running = 1;
    m_ClickWaitRunning = 0;
    m_Dragging = 0;
    m_Hovered = -1;

    m_WindowY = GetMesWndPosSetting();
    MesReadSkipOn = IsOneMes() ? 1 : 0;
    m_AutoReading = IsAutoRead() ? 1 : 0;
    m_AutoDeadline = 0;
    MesHasVoice = 0;
    m_PenAtStart = {m_Document->GetSystemInt(SV_PEN_X), m_Document->GetSystemInt(SV_PEN_Y)};

    if (m_ClearAtNext) ClearText();
    RedrawButtons(0);
    const bool playableVoice = HasPlayableVoice();
    DrawName();

    m_Input->SetReadSkip(0);
    TakeEntryText();
    const bool readSkipped = MesReadSkipOn && IsMessageRead();
    const bool forcedSkip = m_Input->Query(CInput::kForcedSkip, 0) && !TestStateFlag(STATUS_SKIP_IGNORED);
    if (readSkipped) {
        m_Input->SetReadSkip(1);
        RevealAtOnce();
        OpenWindow(0);
    } else if (forcedSkip) {
        m_Input->SetSkip(1);
        RevealAtOnce();
        OpenWindow(0);
    } else {
        // A key still held from the message before must not run through this one.
        ISelect::Decide();
        ISelect::Cancel();
        MesHasVoice = playableVoice ? 1 : 0;
        SetAutoDeadline();
        BeginReveal();
        OpenWindow(0);
        // A face sequence loaded for this message starts its timing now.
        if (CFaceVoice* sequence = FindFaceVoice()) sequence->Begin();
        // Full speed (or the reveal switched off) shows the text as soon as the window
        // is open.
        if (GetPercentSetting(config_keys::kMesWndSpeed) == 100 || GetConfigInt(config_keys::kMesWndShowSpeedEnable) == 0)
            ShowAll(1);
        // The line begins here, the window open. A click taken before it (the one that
        // started the game or took an answer, one made while the scene changed or while
        // the window opened) is not this line's: it must not show the line whole.
        if (CApiMouse* mouse = m_Input->GetMouse()) mouse->ClearClicks();
        BeginVoice();
    }

    CScriptVM* vm = m_Document->GetScriptVM();
    HISTORY_ENTRY* entry = vm && vm->GetHistory() ? vm->GetHistory()->GetCurrentEntry() : nullptr;
    if (entry && !entry->recordedCode.Empty())
        MeasureAttachScript(entry->recordedCode.Bytes(), m_LineTotals);
    else
        m_LineTotals.clear();

    const float wait = (1.0f - static_cast<float>(GetPercentSetting(config_keys::kOneMesSpeed)) / 100.0f) * 500.0f;
    m_ReadSkipDeadline = GetTime() + static_cast<uint32_t>(wait);
    if (readSkipped || forcedSkip) m_ClickLatchMode = 1;
}

void CMesWnd::SetAutoDeadline() {
    const int32_t length = m_TextBytes.empty() ? 0 : static_cast<int32_t>(m_TextBytes.size()) - 1;
    const int32_t start = m_RevealPosition < 0 ? 0 : m_RevealPosition;
    const int32_t remaining = (length - start - 1) / 2;
    const float step = (1.0f - static_cast<float>(GetPercentSetting(config_keys::kAutoMesSpeed)) / 100.0f) * 250.0f;
    m_AutoDeadline = GetTime() + 500u + static_cast<uint32_t>(remaining * static_cast<int32_t>(step));
}

void CMesWnd::Update() {
    if (m_RevealRunning) RevealStep();
    if (IsAutoRead() != (m_AutoReading != 0)) {
        SyncAutoRead(0);
        m_Hovered = -2;
        ShowAll(1);
    }
    if (IsOneMes() != (MesReadSkipOn != 0)) {
        SyncReadSkip(0);
        m_Hovered = -2;
        ShowAll(0);
        Decide();
    }
    if (m_Dragging && UpdateDrag()) return;
    if (UpdateAutoRead()) return;
    UpdateVoiceLoop();
    if (m_Mode == 2 && !IsVoiceChannelPlaying(0) && !m_RevealRunning) {
        Advance();
        return;
    }
    if (m_ClickWaitRunning && m_Pronpt) {
        const int variant = ClickWaitVariant();
        if (variant != m_Pronpt->GetVariant()) m_Pronpt->ChangeVariant(variant);
    }
    m_Hovered = TrackHover(m_Hovered, 0);
}

void CMesWnd::Advance() {
    m_Hovered = -2;
    Decide();
}

bool CMesWnd::UpdateAutoRead() {
    const bool readSkipping = MesReadSkipOn && IsMessageRead();
    if (!m_AutoReading || m_Input->Query(CInput::kForcedSkip, 0) || readSkipping || !IsOpen()) return false;
    // The text is read before it moves on: with a voice too, however early the voice
    // ends, until the whole line has been typed.
    if (m_RevealRunning) return false;
    // Strictly after the deadline, wrap-safe.
    const bool late = static_cast<int32_t>(GetTime() - m_AutoDeadline) > 0;
    if (!MesHasVoice) {
        if (!late) return false;
    } else {
        if (IsVoiceChannelPlaying(0)) return false;
        const bool others = IsVoiceChannelPlaying(1) || IsVoiceChannelPlaying(2);
        const bool waitOthers = ValueFlag(kNoBackgroundVoiceWait) == 0;
        if (IsAutoVoiceWait()) {
            if ((waitOthers && others) || !late) return false;
        } else if (waitOthers && others) {
            return false;
        }
    }
    Advance();
    return true;
}

void CMesWnd::UpdateVoiceLoop() {
    const bool readSkipping = MesReadSkipOn && IsMessageRead();
    if (IsVoiceLoop() && m_HasVoice && !readSkipping) {
        if (!IsVoiceChannelPlaying(0) && IsVoicePlayable(m_VoiceName) && !m_Input->Query(CInput::kCtrl, 0)) PlayVoice();
    } else if (m_HasVoice && !IsVoicePlayable(m_VoiceName)) {
        // Voices (or this speaker's) were switched off meanwhile: the face change that
        // went with the voice ends where it stands.
        if (CFaceVoice* sequence = FindFaceVoice()) sequence->Stop();
        EndVoice(1);
    }
}

void CMesWnd::Leave() {
    if (!m_MarkedRead) MarkMessageRead();
    HideTooltip();
    if (m_ClickWaitAnime) m_ClickWaitAnime->FinishAll();
    if (m_ClickWait) m_ClickWait->SetVisible(0);
    m_ClickWaitRunning = 0;
    ClearGameStatusBits(GAME_STATUS_CAPTURED);
    // A sequence the message did not finish (a document code ended it) is dropped.
    if (CFaceVoice* sequence = FindFaceVoice()) sequence->Cancel();
    ClearGameStatusBits(GAME_STATUS_CAN_SAVE);
}

bool CMesWnd::CompleteOrReopen() {
    if (m_RevealRunning && RevealFirst(m_Hovered)) {
        // The first click shows the whole text; only the next moves on.
        ShowAll(1);
        ISelect::Decide();
        return true;
    }
    if (!IsOpen()) {
        // A click brings a hidden window back.
        OpenWindow(0);
        ISelect::Decide();
        m_Hovered = -1;
        return true;
    }
    return false;
}

void CMesWnd::StopReadSkip() {
    SetConfigInt(config_keys::kOneMes.path, 0);
    MesReadSkipOn = 0;
    m_Input->SetReadSkip(0);
}

void CMesWnd::Decide() {
    if (m_Dragging || CompleteOrReopen()) return;
    // The window's body (group 1) is no button.
    if (m_Hovered < kBodyArea || m_Hovered > 511) OnButton(m_Hovered, 0);
    if (SceneSkipOn()) {
        // The scene skip was started: the window goes, and stays away while it runs.
        SetConfigInt(config_keys::kSceneSkip.path, 0);
        CloseAnimation();
        SetConfigInt(config_keys::kSceneSkip.path, 1);
    }
    if (FollowUpButton()) return;
    if (m_Hovered < 0) {
        if (m_Hovered == -1) {
            // A click in the window stops a running skip rather than skipping on.
            if (m_Input->Query(CInput::kForcedSkip, 0)) {
                m_Input->SetSkip(0);
                DrawButton(kSkipAllButton, 0, 0);
            } else if (MesReadSkipOn && IsMessageRead()) {
                StopReadSkip();
                DrawButton(kReadSkipButton, 0, 0);
            }
        }
        if (CFaceVoice* sequence = FindFaceVoice()) sequence->Finish();
        EndVoiceOnClick();
        if (m_Mode == 0 || m_Mode == 2) {
            ISelect::Decide();
            ResetTextArea();
            m_ClearAtNext = 1;
        } else if (m_Mode == 1) {
            // The next text goes on where this one ended, on the same page: it is drawn
            // from the pen this message left and revealed from the byte after this text.
            m_Document->SetSystemInt(SV_PEN_X, m_PenAtStart.x);
            m_Document->SetSystemInt(SV_PEN_Y, m_PenAtStart.y);
            m_CellOrigin = m_PenAtStart;
            m_RevealPosition = m_TextBytes.empty() ? 0 : static_cast<int32_t>(m_TextBytes.size()) - 1;
            m_ClearAtNext = 0;
        }
        if (CScriptVM* vm = m_Document->GetScriptVM()) vm->SetLineStartHold(0);
        m_Running = 0;
    }
    ISelect::Decide();
    m_Hovered = -1;
}

bool CMesWnd::FollowUpButton() {
    CApiMouse* mouse = m_Input->GetMouse();
    switch (m_Hovered) {
        case kHideButton:
            ShowAll(1);
            HideTooltip();
            ISelect::Decide();
            CloseAnimation();
            m_Hovered = -2;
            return true;
        case kBacklogButton:
            if (mouse) mouse->SetWheel(0);
            HideTooltip();
            if (m_GameSystem) m_GameSystem->OpenBackLog();
            OpenWindow(0);
            break;
        case kConfigButton:
            if (mouse) mouse->SetWheel(0);
            HideTooltip();
            CloseAnimation();
            if (m_GameSystem) m_GameSystem->OpenConfig();
            OpenWindow(0);
            break;
        case kSaveButton:
            HideTooltip();
            if (m_GameSystem) m_GameSystem->OpenSave();
            OpenWindow(0);
            break;
        case kLoadButton:
            HideTooltip();
            if (m_GameSystem) m_GameSystem->OpenLoad();
            OpenWindow(0);
            break;
        default:
            break;
    }
    return false;
}

void CMesWnd::Cancel() {
    const bool readSkipping = MesReadSkipOn && IsMessageRead();
    const bool forcedSkip = m_Input->Query(CInput::kForcedSkip, 0) != 0;
    if (readSkipping || m_AutoReading || forcedSkip) {
        // A right click first only stops what runs by itself.
        if (forcedSkip) {
            m_Input->SetSkip(0);
            RedrawButtons(0);
            if (!m_ClickWaitRunning) StartClickWait();
        } else if (readSkipping) {
            StopReadSkip();
            RedrawButtons(0);
            m_Hovered = -1;
        } else {
            SetConfigInt(config_keys::kAutoRead.path, 0);
            m_AutoReading = 0;
            RedrawButtons(0);
        }
        m_ClickLatchMode = 0;
        RedrawIfReady();
    } else if (!IsOpen()) {
        OpenWindow(0);
        m_Hovered = -1;
    } else {
        ISelect::Cancel();
        // Replay mode (69) or a script (55) may ask the right click to return to the
        // scene selection.
        const int32_t ask = ValueFlag(kReplayMode) != 0 ? ValueFlag(kReplayMode) : ValueFlag(kReturnToSceneSelection);
        if (ask == 1) {
            try {
                if (m_GameSystem) m_GameSystem->ConfirmReturn(CGameSystem::RETURN_SCENE_SELECTION, 0);
            } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
                if (code != CPelmorDoc::DOCUMENT_CONTINUE) throw;
                // Yes: the message ends with the answer that the player went back.
                m_Result.kind = 0;
                m_Result.value = 1;
                m_Hovered = -1;
                m_Running = 0;
            }
        } else if (ask == 0) {
            RightClickAction();
        }
    }
    ISelect::Cancel();
}

void CMesWnd::RightClickAction() {
    switch (GetSystemSetting()) {
        case 0:
            ShowAll(1);
            HideTooltip();
            CloseAnimation();
            m_Hovered = -2;
            break;
        case 1: {
            const int on = IsAutoRead() ? 0 : 1;
            SetConfigInt(config_keys::kAutoRead.path, on);
            m_AutoReading = static_cast<uint8_t>(on);
            RedrawButtons(0);
            RedrawIfReady();
            break;
        }
        case 2:
            if (m_GameSystem) m_GameSystem->OpenConfig();
            OpenWindow(0);
            break;
        case 3:
            if (!MesReadSkipOn) {
                SetConfigInt(config_keys::kOneMes.path, 1);
                MesReadSkipOn = 1;
                RedrawButtons(0);
                Advance();
            } else {
                StopReadSkip();
                RedrawButtons(0);
                RedrawIfReady();
            }
            break;
        case 4:
            if (m_GameSystem) ValueFlag(kSaveExists) == 1 ? m_GameSystem->OpenLoad() : m_GameSystem->OpenConfig();
            OpenWindow(0);
            break;
        case 5:
            if (m_GameSystem) (GetGameStatus() & GAME_STATUS_CAN_SAVE) ? m_GameSystem->OpenSave() : m_GameSystem->OpenConfig();
            OpenWindow(0);
            break;
        default:
            break;
    }
}

void CMesWnd::OnEnterKey() {
    if (m_Hovered == kBodyArea) m_Hovered = -1;
    Decide();
}

void CMesWnd::OnCtrlKey() {
    // Holding Ctrl runs through read and unread text alike, a message per pass.
    if (!IsOpen()) OpenWindow(0);
    if (m_RevealRunning) ShowAll(0);
    if (!TestStateFlag(STATUS_SKIP_IGNORED)) Advance();
}

void CMesWnd::OnLeftClick() {
    if (m_Dragging) {
        // The button held through a drag is no new input: the pass idles as one without
        // input does, rather than spinning until the release.
        if (!TestStateFlag(STATUS_MOVIE_PLAYING)) plat::Sleep(1);
        return;
    }
    if (CompleteOrReopen()) return;
    if (m_Input->Query(CInput::kForcedSkip, 0)) {
        // The click only stops the skip, and the message ends as it stands.
        m_Input->SetSkip(0);
        DrawButton(kSkipAllButton, 0, 0);
        RedrawButtons(0);
        RedrawIfReady();
        if (CFaceVoice* sequence = FindFaceVoice()) sequence->Finish();
        m_Running = 0;
        return;
    }
    if (MesReadSkipOn && IsMessageRead()) {
        StopReadSkip();
        RedrawButtons(0);
        RedrawIfReady();
        m_Running = 0;
        return;
    }
    // A press on the window's body may be the start of a drag; its release decides.
    if (m_Hovered == kBodyArea)
        StartDrag();
    else
        Decide();
}
