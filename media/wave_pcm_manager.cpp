/*
 * Splits playing a PCM member into loading and starting: Prepare fills the ring ahead of time and
 * StartPrepared only sets it going, while Play does both in one call.
 */
#include "media/wave_pcm_manager.h"

#include <new>

#include "core/config_accessors.h"
#include "media/wave_sound_notify.h"

bool CWavePcmManager::Load(const std::string& name) {
    if (!m_Stream) return false;
    // Stopped before the lookup, so a missing member leaves silence instead of the old sound.
    m_Stream->Stop();
    uint32_t size = 0, position = 0;
    // The stream keeps a duplicate of its own; this handle closes on return.
    plat::File handle = OpenEntry(name, &size, &position);
    return handle.IsOpen() && m_Stream->Open(handle, position, size);
}

void CWavePcmManager::Play(const std::string& name) {
    if (Load(name)) m_Stream->Play();
}

void CWavePcmManager::Prepare(const std::string& name) {
    if (Load(name)) m_Stream->Prefill();
}

void CWavePcmManager::StartPrepared() {
    if (m_Stream) m_Stream->Start();
}

CWaveSoundThread* CreateWaveSound() {
    if (GetConfigInt(config_keys::kDirectSoundNotify) == 1) return new (std::nothrow) CWaveSoundNotify;
    return new (std::nothrow) CWaveSoundThread;
}
