/*
 * Holds what the sound channels share: ownership of one stream and one archive set, the pending
 * name, and the lookup that turns a member name into a file handle, size and offset. A derived
 * class supplies Play, which PlayName and PlayPending call. Without a stream, the calls that would
 * use it do nothing or answer 0 or false, so callers need no check of their own.
 */
#include "media/wave_manager.h"

#include <new>

#include "core/archive_manager.h"
#include "core/exceptions.h"
#include "media/wave_sound_thread.h"

// By now the derived part is gone, so the call names this class's own Close.
IWaveManager::~IWaveManager() {
    IWaveManager::Close();
    m_PendingName.clear();
}

int IWaveManager::CreateSound(const WAVEFORMATEX& format, uint32_t stagingSize) {
    return m_Stream ? m_Stream->Create(format, stagingSize) : 0;
}

void IWaveManager::Close() {
    if (m_Stream) {
        m_Stream->Stop();
        m_Stream->Close();
        delete m_Stream;
        m_Stream = nullptr;
    }
    delete m_Archive;
    m_Archive = nullptr;
}

CArchiveManager* IWaveManager::OpenArchive(const std::string& list, bool throwOnError) {
    // The old set goes first and the pointer is cleared, so a constructor that throws leaves no
    // dangling pointer. Pointers from an earlier OpenArchive or GetArchive are invalid after this.
    delete m_Archive;
    m_Archive = nullptr;
    // Sound members are read straight from the archive file, so they are never encoded.
    m_Archive = new (std::nothrow) CArchiveManager(list, false, throwOnError);
    if (!m_Archive) throw CExecException("サウンドアーカイブクラスの作成に失敗しました");
    return m_Archive;
}

void IWaveManager::Stop(bool clearPending) {
    if (m_Stream) m_Stream->Stop();
    if (clearPending) ClearPending();
}

void IWaveManager::Fade(int32_t steps, int32_t target, bool stopAfter) {
    if (m_Stream) m_Stream->Fade(steps, target, stopAfter ? 1 : 0);
    ClearPending();
}

void IWaveManager::SetVolume(int32_t volume) {
    if (m_Stream) m_Stream->SetVolume(volume);
}

bool IWaveManager::IsPlaying() { return m_Stream && (m_Stream->GetStatus() & plat::audio::kStatusPlaying); }

int IWaveManager::GetFadeState() { return m_Stream ? m_Stream->GetFadeState() : 0; }

bool IWaveManager::Exists(const std::string& name) { return m_Archive && m_Archive->Exists(name); }

bool IWaveManager::HasPending() { return m_Pending; }

std::string IWaveManager::GetPending() { return m_PendingName; }

void IWaveManager::StartPrepared() {}

void IWaveManager::PlayName(const std::string& name) { Play(name); }

void IWaveManager::ReserveName(const std::string& name) { SetPending(name); }

void IWaveManager::ClearPending() {
    m_PendingName.clear();
    m_Pending = false;
}

void IWaveManager::PlayPending() {
    if (!m_Pending) return;
    // Play may reserve again; what was pending is what plays.
    std::string name = m_PendingName;
    Play(name);
    // Cleared after Play, so a name reserved while Play ran is dropped as well.
    ClearPending();
}

void IWaveManager::Prepare(const std::string&) {}

// Test the returned handle before using size and position: they may be unset when it is not open.
plat::File IWaveManager::OpenEntry(const std::string& name, uint32_t* size, uint32_t* position) {
    if (!m_Archive) return plat::File();
    try {
        m_Archive->OpenFile(name);
        *size = m_Archive->GetSize();
        *position = m_Archive->Tell();
        // The duplicate is taken while the member is still open, and it stays usable after
        // CloseFile ends the archive's own access.
        plat::File handle = m_Archive->DuplicateHandle();
        m_Archive->CloseFile();
        return handle;
    } catch (const CString& text) {
        ReportError(text);
        m_Archive->CloseFile();
        return plat::File();
    }
}

void IWaveManager::ReportError(const std::string&) {}

void IWaveManager::SetPending(const std::string& name) {
    m_PendingName = name;
    m_Pending = true;
}
