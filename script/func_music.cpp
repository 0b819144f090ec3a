/*
 * FamilyOf maps a channel list to a record holding its channel factory, enable key and volume
 * function. The template's methods look up that record, so the three families share one
 * implementation.
 */
#include "script/func_music.h"

#include "core/config_accessors.h"
#include "media/sound_channels.h"

namespace {

struct PcmFamily {
    IWaveManager* (*make)();
    IntKey enable;
    int32_t (*volume)();
};

// The kind is a template argument, so that each instance is a plain function without parameters,
// as PcmFamily::make requires.
template <PcmChannelKind Kind>
IWaveManager* MakeChannel() {
    return CreatePcmChannel(Kind);
}

const PcmFamily& FamilyOf(CPelmorDoc::SoundChannelList list) {
    static const PcmFamily kMusic{MakeChannel<PcmChannelKind::Music>, config_keys::kMusicEnable, GetMusicAttenuation};
    static const PcmFamily kEffect{MakeChannel<PcmChannelKind::Effect>, config_keys::kEffectEnable, GetEffectAttenuation};
    static const PcmFamily kHEffect{MakeChannel<PcmChannelKind::HEffect>, config_keys::kHEffectEnable,
                                    GetHEffectAttenuation};
    // Any list other than music and effects falls to the second effect set.
    return list == CPelmorDoc::kMusicChannels ? kMusic : list == CPelmorDoc::kEffectChannels ? kEffect : kHEffect;
}

}  // namespace

template <CPelmorDoc::SoundChannelList List>
void TFuncPcmSound<List>::CreateChannels(int32_t n) {
    AppendChannels(List, n, FamilyOf(List).make);
}

template <CPelmorDoc::SoundChannelList List>
bool TFuncPcmSound<List>::IsEnabled() {
    return GetConfigInt(FamilyOf(List).enable) != 0;
}

// One volume for every channel of the family.
template <CPelmorDoc::SoundChannelList List>
int32_t TFuncPcmSound<List>::GetVolume(int32_t) {
    return FamilyOf(List).volume();
}

// The member bodies are visible only here, so each list declared extern in the header needs its
// instantiation.
template class TFuncPcmSound<CPelmorDoc::kMusicChannels>;
template class TFuncPcmSound<CPelmorDoc::kEffectChannels>;
template class TFuncPcmSound<CPelmorDoc::kHEffectChannels>;
