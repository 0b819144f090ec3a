// The channel over PCM wave streams: music, sound effects and the second effect set.
#pragma once

#include "media/wave_manager.h"

class CWaveSoundThread;

class CWavePcmManager : public IWaveManager {
public:
    void Play(const std::string& name) override;
    void Prepare(const std::string& name) override;
    void StartPrepared() override;

private:
    // Stops the current sound and opens `name` on the stream; false when it is missing
    // or not a wave member (the channel is then silent).
    bool Load(const std::string& name);
};

// The PCM stream the configuration asks for: the notify variant unless
// "DirectSound/Notify" says otherwise, which it never does, as the key lacks the
// leading slash every stored key has. Null when it cannot be allocated.
CWaveSoundThread* CreateWaveSound();
