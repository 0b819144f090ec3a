// The voice stream refilled on position notifications, with its 15 ms fade thread: the
// variant the voice channels build.
#pragma once

#include "media/ogg_sound_thread.h"
#include "media/sound_notify.h"

class COggSoundNotify : public TSoundNotify<COggSoundThread> {
public:
    // Attaches, then sets the notification positions for the member's decoded length;
    // both under the lock, so that the stream thread drops what the voice before left
    // signalled.
    int AttachOgg(const plat::File& handle, uint32_t position, uint32_t size) override {
        CCriticalSectionLock lock(&m_Lock);
        if (!COggSoundThread::AttachOgg(handle, position, size)) return 0;
        return SetNotifyPositions();
    }
};
