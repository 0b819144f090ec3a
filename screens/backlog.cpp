/*
 * Scrolls through the history entries and plays their voices. RunAt saves the flag store, turns
 * recording off and enters the page loop; Leave puts the text variables and the recording bit
 * back, also when an exception ends the loop. The scroll position counts back from the last entry
 * and stays between 0 and m_Maximum, and RowEntry turns it into a history index. Voices come from
 * the script machine's name list, which PlayRowVoices plays in order and then empties.
 */
#include "screens/backlog.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/voice_names.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "media/wave_manager.h"
#include "platform/sync.h"
#include "scene/select_keys.h"
#include "script/func_voice.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

// The text variables that the rows change, in the order Leave puts them back.
constexpr size_t kRestored[] = {SV_AREA_LEFT,    SV_AREA_TOP,       SV_AREA_RIGHT,     SV_AREA_BOTTOM,
                                SV_CELL_WIDTH,   SV_LINE_HEIGHT,    SV_PEN_OFFSET_X,   SV_PEN_OFFSET_Y,
                                SV_PEN_X,        SV_PEN_Y,          SV_TEXT_COLOR,     SV_EDGE_COLOR,
                                SV_TEXT_LAYER};
// The scroll track: a pointer at the bottom end or below is position 0, one at the top
// end or above the maximum.
constexpr int kTrackBottom = 583, kTrackLength = 466;
constexpr int kThumbLowest = 535;
// Names are kept in buffers of this many bytes and a terminator.
constexpr size_t kMaxVoiceName = 259;

IWaveManager* VoiceChannel0() { return CFuncVoice().GetChannel(0); }

CHistoryBuffer* History(CPelmorDoc* doc) {
    CScriptVM* vm = doc ? doc->GetScriptVM() : nullptr;
    return vm ? vm->GetHistory() : nullptr;
}

}  // namespace

IBackLog::IBackLog() { m_PageId = SYSTEM_PAGE_BACKLOG; }

IBackLog::~IBackLog() = default;

SELECT_RESULT IBackLog::Run() { return RunAt(0); }

SELECT_RESULT IBackLog::RunAt(int position) {
    FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    m_Snapshot = flags ? *flags : FLAG_SET{};
    // The recording bit has to be read before it is cleared below, since Leave turns recording on
    // again only if it was on here.
    m_RecordingWasOn = flags && flags->systemVariables.size() > SV_STATUS && TestStateFlag(STATUS_RECORD) ? 1 : 0;
    m_Position = position;
    ClearStateFlag(STATUS_RECORD);
    m_InRun = true;
    try {
        Loop();
    } catch (...) {
        Leave();
        throw;
    }
    Leave();
    return m_Result;
}

void IBackLog::Enter() {
    SetStateFlag(STATUS_RECORD_VOICE_NAMES);
    m_Running = 1;
    m_Hovered = -1;
    m_HandOver = 0;
    m_PageId = SYSTEM_PAGE_BACKLOG;
    if (m_Document) m_Document->SetSystemInt(SV_TEXT_LAYER, ROW_LAYER);
    ClearWheelCounter();
    WaitRelease(KEY_BACKSPACE);
    m_EntryCount = std::max(CountBackLogEntries(), 0);
    // Never negative, because SetPosition clamps to it and needs an upper bound of at least 0.
    // With 20 entries and 6 visible rows it is 14; with 4 entries it is 0 and nothing scrolls. It
    // also has to be set before SetPosition checks the position asked for in RunAt.
    m_Maximum = std::max(m_EntryCount - GetVisibleRows(), 0);
    SetPosition(m_Position);
}

void IBackLog::Leave() {
    // Makes a second call harmless: only the first one after RunAt restores anything.
    if (!m_InRun) return;
    m_InRun = false;
    ClearVoiceList();
    if (FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr) {
        // Just the listed variables go back, so other changes made to the flag store during the
        // run survive. Both sizes are checked because the snapshot is a default one when there was
        // no flag store.
        for (size_t i : kRestored)
            if (i < flags->systemVariables.size() && i < m_Snapshot.systemVariables.size())
                flags->systemVariables[i] = m_Snapshot.systemVariables[i];
    }
    if (m_RecordingWasOn) SetStateFlag(STATUS_RECORD);
    // The bits go back before the page is hidden: hiding it presents frames, and a fault
    // there must not leave the game without its recording.
    struct ClearVoiceBit {
        IBackLog& page;
        // Runs after ClosePage has returned or thrown, so the bit is still set while the page
        // closes.
        ~ClearVoiceBit() { page.ClearStateFlag(STATUS_RECORD_VOICE_NAMES); }
    } clearVoiceBit{*this};
    ClosePage(m_HandOver != 0 ? 1 : 0);
}

void IBackLog::SetPosition(int position) { m_Position = std::clamp(position, 0, m_Maximum); }

void IBackLog::Update() { m_Hovered = HitTest(); }

void IBackLog::Cancel() {
    m_Result = SELECT_RESULT{0, SYSTEM_PAGE_LEAVE, ""};
    m_Running = 0;
    ClearWheelCounter();
    ISelect::Cancel();
}

void IBackLog::OnBackspaceKey() {
    Cancel();
    WaitRelease(KEY_BACKSPACE);
}

void IBackLog::OnWheel(int delta) {
    if (delta == 0) return;
    // Turning down at the newest entries closes the page. From position 2, a delta of -3 only
    // stops at 0; it takes another downward turn to leave.
    if (delta < 0 && m_Position == 0) {
        Cancel();
        return;
    }
    int next = std::min(m_Position + delta, m_Maximum);
    if (next < 1) next = 0;
    // At either end of the list the position may not change, and then nothing is redrawn.
    if (next != m_Position) {
        m_Position = next;
        DrawEntries(STATE_NORMAL, 1);
    }
    ClearWheelCounter();
}

void IBackLog::ClearWheelCounter() {
    if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) mouse->SetWheel(0);
}

int IBackLog::PositionFromPointer(int y, int maximum) {
    const int t = std::clamp(kTrackBottom - y, 0, kTrackLength);
    // Rounds to the nearest position by working in tenths. For y = 350 and a maximum of 5, t is
    // 233, 233 * 5 * 10 / 466 gives 25, and (25 + 5) / 10 gives 3. The 64-bit product keeps a
    // large maximum from overflowing.
    return static_cast<int>((int64_t{t} * maximum * 10 / kTrackLength + 5) / 10);
}

int IBackLog::ThumbTop(int position, int maximum) {
    // Position 0 puts the thumb at 535 and the maximum puts it at 69; position 5 of 10 gives 535 -
    // 233 = 302. A maximum of 0 would divide by zero, so the thumb then rests at the bottom.
    return maximum > 0 ? kThumbLowest - position * kTrackLength / maximum : kThumbLowest;
}

int IBackLog::RowEntry(int row) const {
    if (row < 0 || row >= ROWS) return -1;
    // At position 0 the bottom row shows the last entry, and each step of the position moves every
    // row one entry back. With fewer entries than rows the index of the upper rows is negative,
    // and they get -1.
    const int index = m_EntryCount - ROWS + row - m_Position;
    return index >= 0 && index < m_EntryCount ? index : -1;
}

int IBackLog::AgeEntry(int age) const {
    // Age 0 is the last entry, whatever the scroll position.
    const int index = m_EntryCount - age - 1;
    return age >= 0 && index >= 0 && index < m_EntryCount ? index : -1;
}

const HISTORY_ENTRY* IBackLog::UsedEntry(int index) const {
    if (index < 0 || index >= m_EntryCount) return nullptr;
    CHistoryBuffer* history = History(m_Document);
    // The buffer's current count is checked as well as m_EntryCount, which was taken when the page
    // was entered.
    if (!history || index >= history->CountUsedEntries()) return nullptr;
    const HISTORY_ENTRY* entry = history->GetEntry(static_cast<size_t>(index));
    return entry && entry->IsUsed() ? entry : nullptr;
}

bool IBackLog::EntryHasVoice(int index) const {
    const HISTORY_ENTRY* entry = UsedEntry(index);
    return entry && entry->voiceFlag;
}

void IBackLog::ClearVoiceList() {
    if (IWaveManager* channel = VoiceChannel0()) channel->ClearPending();
    if (CScriptVM* vm = m_Document ? m_Document->GetScriptVM() : nullptr) vm->GetVoiceNames().clear();
}

// Answers 2 when a voice was started and 0 when the index is past the list or the name is not
// playable. PlayRowVoices stops at the first 0, so an unplayable name also ends the row.
int IBackLog::PlayListedVoice(int i) {
    CScriptVM* vm = m_Document ? m_Document->GetScriptVM() : nullptr;
    if (!vm || i < 0 || static_cast<size_t>(i) >= vm->GetVoiceNames().size()) return 0;
    const std::string name = vm->GetVoiceNames()[static_cast<size_t>(i)].substr(0, kMaxVoiceName);
    if (GetPlayableVoiceName(name).empty()) return 0;
    CFuncVoice().Play(name, 0, 1);
    return 2;
}

void IBackLog::StopVoice() {
    if (IWaveManager* channel = VoiceChannel0()) {
        if (channel->IsPlaying()) {
            channel->SetVolume(-10000);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        channel->Stop(true);
    }
    // The name of channel 0 is cleared even when there is no channel to stop.
    g_VoiceNames[0].clear();
}

// Plays the listed voices one after another and waits for each. Decide, or a failed Pump, stops
// the voice and skips the rest with answer 1; cancel does the same with answer 0. Voices that all
// run to their end, or an empty list, also give 1.
int IBackLog::PlayRowVoices() {
    int answer = 1;
    for (int i = 0; PlayListedVoice(i) != 0; ++i) {
        bool ended = false;
        for (IWaveManager* channel = VoiceChannel0(); channel && channel->IsPlaying();) {
            if (!Pump() || IsInputOn(CInput::kDecide)) {
                StopVoice();
                ended = true;
                break;
            }
            if (IsInputOn(CInput::kCancel)) {
                StopVoice();
                answer = 0;
                ended = true;
                break;
            }
            plat::Sleep(1);
        }
        // The breaks above leave only the waiting loop; this one keeps the next voice from
        // starting.
        if (ended) break;
    }
    // Both keys must be up before the caller goes on, so the press that stopped a voice is over by
    // then.
    WaitRelease(CInput::kDecide);
    WaitRelease(CInput::kCancel);
    ClearWheelCounter();
    if (CScriptVM* vm = m_Document ? m_Document->GetScriptVM() : nullptr) vm->GetVoiceNames().clear();
    return answer;
}
