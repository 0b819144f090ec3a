// The message's voice and its already-read record: the voice reserved on voice channel
// 0 when the message begins is the message's own; it starts with the message and ends (or
// plays on) with the click that ends it.
#include "core/config_accessors.h"
#include "core/voice_names.h"
#include "frame/input.h"
#include "media/wave_manager.h"
#include "scene/mes_button.h"
#include "script/already_read_bits.h"
#include "script/func_voice.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

constexpr size_t kReplayMode = 69;

}  // namespace

bool CMesButton::IsVoiceChannelPlaying(int n) { return CFuncVoice().IsPlaying(n); }

bool CMesButton::IsVoicePlayable(const std::string& name) {
    return GetConfigInt(config_keys::kVoiceEnable) != 0 && !GetPlayableVoiceName(name).empty();
}

bool CMesButton::HasPlayableVoice() {
    CFuncVoice voices;
    if (!voices.HasReserved(0)) return false;
    voices.GetReservedName(&m_VoiceName, 0);
    return IsVoicePlayable(m_VoiceName);
}

void CMesButton::PlayVoice() { CFuncVoice().Play(m_VoiceName, 0, 1); }

void CMesButton::StartVoice() {
    m_HasVoice = HasPlayableVoice() ? 1 : 0;
    if (m_HasVoice && !(m_Input && m_Input->Query(CInput::kCtrl, 0))) CFuncVoice().PlayReserved(0);
}

void CMesButton::EndVoice(int forced) {
    CFuncVoice voices;
    if (!forced && GetConfigInt(config_keys::kVoiceClickEnd) == 0) {
        // The next message takes its own reservation; this voice plays on.
        if (IWaveManager* channel = voices.GetChannel(0)) channel->ClearPending();
        return;
    }
    // Silenced for 10 ms before it stops, its reservation and remembered name gone.
    voices.Stop(0);
}

CAlreadyReadBits* CMesButton::ReadRecord() {
    CScriptVM* vm = m_Document ? m_Document->GetScriptVM() : nullptr;
    return vm ? vm->GetAlreadyRead() : nullptr;
}

bool CMesButton::IsMessageRead() {
    if (ValueFlag(kReplayMode) != 0 || MesMessageId < 0) return true;
    CAlreadyReadBits* record = ReadRecord();
    return record && record->Test(static_cast<uint32_t>(MesMessageId));
}

void CMesButton::MarkMessageRead() {
    CAlreadyReadBits* record = ReadRecord();
    if (record && MesMessageId >= 0) record->Set(static_cast<uint32_t>(MesMessageId));
}
