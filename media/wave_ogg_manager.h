// The channel over Ogg Vorbis streams: the voices.
#pragma once

#include "media/wave_manager.h"

class CWaveOggManager : public IWaveManager {
public:
    // Stops the current voice, then plays the member `name` once or in its loop; nothing
    // when it is missing or cannot be decoded.
    void Play(const std::string& name) override;
};

// The Ogg stream the configuration asks for: the notify variant unless
// "DirectSound/Notify" says otherwise (it never does: see CreateWaveSound). Null when it
// cannot be allocated.
CWaveSoundThread* CreateOggSound();
