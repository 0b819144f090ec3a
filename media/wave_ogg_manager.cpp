#include "media/wave_ogg_manager.h"

#include <new>

#include "core/config_accessors.h"
#include "media/ogg_sound_notify.h"

void CWaveOggManager::Play(const std::string& name) {
    auto* stream = dynamic_cast<COggSoundThread*>(m_Stream);
    if (!stream) return;
    stream->Stop();
    uint32_t size = 0, position = 0;
    // The stream keeps a duplicate of its own; this handle closes on return.
    plat::File handle = OpenEntry(name, &size, &position);
    if (handle.IsOpen() && stream->AttachOgg(handle, position, size)) stream->Play();
}

CWaveSoundThread* CreateOggSound() {
    if (GetConfigInt(config_keys::kDirectSoundNotify) == 1) return new (std::nothrow) COggSoundNotify;
    return new (std::nothrow) COggSoundThread;
}
