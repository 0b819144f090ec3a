// The three sound families over PCM wave channels: music (family 15), sound effects
// (16) and the second effect set (17), which also plays the sounds of movie cues. They
// differ only in their list of channels, the archive those read (the second set reads
// the effect archive), their enable switch and their volume.
#pragma once

#include "script/ifunc_music.h"

template <CPelmorDoc::SoundChannelList List>
class TFuncPcmSound : public IFuncMusic {
public:
    void CreateChannels(int32_t n) override;
    bool IsEnabled() override;
    int32_t GetVolume(int32_t channel) override;
    IWaveManager* GetChannel(int32_t channel) override { return ChannelOf(List, channel); }
};

extern template class TFuncPcmSound<CPelmorDoc::kMusicChannels>;
extern template class TFuncPcmSound<CPelmorDoc::kEffectChannels>;
extern template class TFuncPcmSound<CPelmorDoc::kHEffectChannels>;

class CFuncMusic : public TFuncPcmSound<CPelmorDoc::kMusicChannels> {};
class CFuncEffect : public TFuncPcmSound<CPelmorDoc::kEffectChannels> {};
class CFuncHEffect : public TFuncPcmSound<CPelmorDoc::kHEffectChannels> {};
