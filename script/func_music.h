// The three sound families over PCM wave channels: music (family 15), sound effects
// (16) and the second effect set (17), which also plays the sounds of movie cues. Each
// reads its own archive and enable switch and plays at its own volume.
#pragma once

#include "script/ifunc_music.h"

class CFuncMusic : public IFuncMusic {
public:
    void CreateChannels(int32_t n) override;
    bool IsEnabled() override;
    int32_t GetVolume(int32_t channel) override;
    IWaveManager* GetChannel(int32_t channel) override;
};

class CFuncEffect : public IFuncMusic {
public:
    void CreateChannels(int32_t n) override;
    bool IsEnabled() override;
    int32_t GetVolume(int32_t channel) override;
    IWaveManager* GetChannel(int32_t channel) override;
};

class CFuncHEffect : public IFuncMusic {
public:
    void CreateChannels(int32_t n) override;
    bool IsEnabled() override;
    int32_t GetVolume(int32_t channel) override;
    IWaveManager* GetChannel(int32_t channel) override;
};
