// Sound mixed by hand: after each period the test lets a stream's thread handle what the
// period signalled before it mixes the next, as the thread would in real time.
#pragma once

#include "media/ogg_sound_notify.h"
#include "media/wave_sound_notify.h"

namespace testing_support {

// True when the stream's thread has no notification left to handle (a polling stream
// never has any).
inline bool StreamThreadIdle(CWaveSoundThread* stream) {
    if (auto* pcm = dynamic_cast<CWaveSoundNotify*>(stream)) return pcm->IsIdle();
    if (auto* ogg = dynamic_cast<COggSoundNotify*>(stream)) return ogg->IsIdle();
    return true;
}

}  // namespace testing_support
