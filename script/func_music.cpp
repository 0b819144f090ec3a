#include "script/func_music.h"

#include "app/config_accessors.h"
#include "media/sound_channels.h"

namespace {

IWaveManager* MakeMusicChannel() { return CreatePcmChannel(PcmChannelKind::Music); }
IWaveManager* MakeEffectChannel() { return CreatePcmChannel(PcmChannelKind::Effect); }
IWaveManager* MakeHEffectChannel() { return CreatePcmChannel(PcmChannelKind::HEffect); }

}  // namespace

void CFuncMusic::CreateChannels(int32_t n) { AppendChannels(CPelmorDoc::kMusicChannels, n, MakeMusicChannel); }
bool CFuncMusic::IsEnabled() { return GetConfigInt(config_keys::kMusicEnable) != 0; }
int32_t CFuncMusic::GetVolume(int32_t) { return GetMusicAttenuation(); }
IWaveManager* CFuncMusic::GetChannel(int32_t channel) { return ChannelOf(CPelmorDoc::kMusicChannels, channel); }

void CFuncEffect::CreateChannels(int32_t n) { AppendChannels(CPelmorDoc::kEffectChannels, n, MakeEffectChannel); }
bool CFuncEffect::IsEnabled() { return GetConfigInt(config_keys::kEffectEnable) != 0; }
int32_t CFuncEffect::GetVolume(int32_t) { return GetEffectAttenuation(); }
IWaveManager* CFuncEffect::GetChannel(int32_t channel) { return ChannelOf(CPelmorDoc::kEffectChannels, channel); }

void CFuncHEffect::CreateChannels(int32_t n) { AppendChannels(CPelmorDoc::kHEffectChannels, n, MakeHEffectChannel); }
bool CFuncHEffect::IsEnabled() { return GetConfigInt(config_keys::kHEffectEnable) != 0; }
int32_t CFuncHEffect::GetVolume(int32_t) { return GetHEffectAttenuation(); }
IWaveManager* CFuncHEffect::GetChannel(int32_t channel) { return ChannelOf(CPelmorDoc::kHEffectChannels, channel); }
