// The message's voice and its already-read record: the voice reserved on voice channel
// 0 when the message begins is the message's own; it starts with the message and ends (or
// plays on) with the click that ends it.
#include "app/config_accessors.h"
#include "app/input.h"
#include "app/voice_names.h"
#include "media/wave_manager.h"
#include "platform/sync.h"
#include "scene/mes_button.h"
#include "scene/mes_read_record.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

constexpr size_t kReplayMode = 69;
constexpr int32_t kSilent = -10000;

}  // namespace

IWaveManager* CMesButton::VoiceChannel(int n) {
    if (!m_Document || n < 0) return nullptr;
    auto& channels = m_Document->GetSoundChannels(CPelmorDoc::kVoiceChannels);
    return static_cast<size_t>(n) < channels.size() ? channels[static_cast<size_t>(n)].get() : nullptr;
}

bool CMesButton::IsVoiceChannelPlaying(int n) {
    IWaveManager* channel = VoiceChannel(n);
    return channel && channel->IsPlaying();
}

bool CMesButton::IsVoicePlayable(const std::string& name) {
    return GetConfigInt(config_keys::kVoiceEnable) != 0 && !GetPlayableVoiceName(name).empty();
}

bool CMesButton::HasPlayableVoice() {
    IWaveManager* channel = VoiceChannel(0);
    if (!channel || !channel->HasPending()) return false;
    m_VoiceName = channel->GetPending();
    return GetConfigInt(config_keys::kVoiceEnable) != 0 && IsVoicePlayable(m_VoiceName);
}

void CMesButton::PlayVoice() {
    IWaveManager* channel = VoiceChannel(0);
    const std::string playable = GetPlayableVoiceName(m_VoiceName);
    if (!channel || playable.empty()) return;
    // At the volume of its speaker, as the voice family plays its voices.
    channel->SetVolume(GetVoiceAttenuation(GetVoiceCharacter(m_VoiceName)));
    channel->Play(playable);
}

void CMesButton::StartVoice() {
    m_HasVoice = HasPlayableVoice() ? 1 : 0;
    if (m_HasVoice && !(m_Input && m_Input->Query(CInput::kCtrl, 0))) PlayVoice();
}

void CMesButton::EndVoice(int forced) {
    IWaveManager* channel = VoiceChannel(0);
    if (!channel) return;
    if (!forced && GetConfigInt(config_keys::kVoiceClickEnd) == 0) {
        channel->ClearPending();
        return;
    }
    if (channel->IsPlaying()) {
        // Silenced first, so that the cut does not click.
        channel->SetVolume(kSilent);
        plat::Sleep(10);
    }
    channel->Stop(true);
}

int32_t CMesButton::CountHistoryEntries() {
    CScriptVM* vm = m_Document ? m_Document->GetScriptVM() : nullptr;
    CHistoryBuffer* history = vm ? vm->GetHistory() : nullptr;
    return history ? history->CountUsedEntries() : 0;
}

bool CMesButton::IsMessageRead() {
    if (ValueFlag(kReplayMode) != 0 || MesMessageId < 0) return true;
    return IsMessageIdRead(MesMessageId);
}

void CMesButton::MarkMessageRead() {
    if (MesMessageId >= 0) SetMessageIdRead(MesMessageId);
}
