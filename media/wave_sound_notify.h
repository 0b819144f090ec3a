// The PCM stream refilled on position notifications, with its 15 ms fade thread: the
// variant the channels build.
#pragma once

#include "media/sound_notify.h"
#include "media/wave_sound_thread.h"

class CWaveSoundNotify : public TSoundNotify<CWaveSoundThread> {};
