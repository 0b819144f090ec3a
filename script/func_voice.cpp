/*
 * Plays voices on the document's voice channels at the volume of their speaker. Play and
 * PlayReserved both end in PlayVoice, which asks for the playable form of a name, keeps that form
 * in g_VoiceNames for the first three channels and takes the volume from it. GetVolume later reads
 * the kept name, and Stop clears it. Reserve notes the voice for the backlog before the base class
 * leaves the name with the channel.
 */
#include "script/func_voice.h"

#include <chrono>
#include <thread>

#include "core/config_accessors.h"
#include "core/voice_names.h"
#include "media/sound_channels.h"
#include "media/wave_manager.h"
#include "script/history_buffer.h"
#include "script/script_vm.h"

std::string g_VoiceNames[kVoiceNameCount];

namespace {

// Names are kept in fixed buffers of this many bytes and a terminator.
constexpr size_t kMaxVoiceName = 259;

// The name kept for a channel; null for channels beyond the kept ones.
std::string* VoiceNameOf(int32_t channel) {
    if (channel < 0 || static_cast<size_t>(channel) >= kVoiceNameCount) return nullptr;
    return &g_VoiceNames[channel];
}

}  // namespace

void CFuncVoice::CreateChannels(int32_t n) { AppendChannels(CPelmorDoc::kVoiceChannels, n, CreateVoiceChannel); }

void CFuncVoice::PlayVoice(const std::string& name, int32_t channel) {
    IWaveManager* c = GetChannel(channel);
    if (!c) return;
    const std::string playable = GetPlayableVoiceName(name.substr(0, kMaxVoiceName));
    if (playable.empty()) return;
    if (std::string* kept = VoiceNameOf(channel)) *kept = playable;
    // The speaker of the name played, which for channels 0-2 is the name just kept.
    c->SetVolume(GetVoiceAttenuation(GetVoiceCharacter(playable)));
    c->PlayName(playable);
}

void CFuncVoice::Play(const std::string& name, int32_t channel, int) { PlayVoice(name, channel); }

void CFuncVoice::Stop(int32_t channel) {
    if (IWaveManager* c = GetChannel(channel)) {
        if (c->IsPlaying()) {
            c->SetVolume(-10000);
            // The sleep blocks the calling thread, but only when a voice is sounding; an idle
            // channel stops without it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        c->Stop(true);
    }
    // Done even when the channel does not exist, so no old speaker lingers for GetVolume.
    if (std::string* kept = VoiceNameOf(channel)) kept->clear();
}

void CFuncVoice::Reserve(const std::string& name, int32_t channel) {
    // The two records exclude each other: while names are being collected, the open entry's voice
    // flag is left alone.
    if (m_Doc->TestSystemFlag(STATUS_RECORD_VOICE_NAMES)) {
        if (m_VM) m_VM->AddVoiceName(name);
    } else if (m_Doc->TestSystemFlag(STATUS_RECORD) && m_Doc->TestSystemFlag(STATUS_RECORD_CODE)) {
        CHistoryBuffer* history = m_VM ? m_VM->GetHistory() : nullptr;
        if (HISTORY_ENTRY* entry = history ? history->GetCurrentEntry() : nullptr) entry->voiceFlag = 1;
    }
    IFuncMusic::Reserve(name, channel);
}

void CFuncVoice::PlayReserved(int32_t channel) {
    // Unlike the base, this hands the pending name to PlayVoice instead of calling PlayPending, so
    // the playable-name test and the keeping of the name apply here too.
    if (IWaveManager* c = GetChannel(channel)) PlayVoice(c->GetPending(), channel);
}

bool CFuncVoice::IsEnabled() { return GetConfigInt(config_keys::kVoiceEnable) != 0; }

int32_t CFuncVoice::GetVolume(int32_t channel) {
    const std::string* kept = VoiceNameOf(channel);
    return GetVoiceAttenuation(GetVoiceCharacter(kept ? *kept : std::string()));
}

IWaveManager* CFuncVoice::GetChannel(int32_t channel) { return ChannelOf(CPelmorDoc::kVoiceChannels, channel); }
