#include "media/direct_sound.h"

#include <string>

#include "core/exceptions.h"
#include "core/win_app.h"
#include "media/sound_memory_pool.h"
#include "platform/audio/audio_device.h"
#include "platform/win_defs.h"

// Stream error codes (m_Error):
//   1 no file handle, or no file attached     12 SetVolume failed
//   2 no buffer                               13 GetFrequency failed
//   3 the buffer cannot be created            14 SetFrequency failed
//   4 Restore failed                          15 no position notification
//   6 SetPan failed                           16 the notification positions were refused
//   7 lock or unlock of the prefill failed    17 the file handle cannot be duplicated
//   9 Play failed                             18 a thread cannot be started
//  10 Stop failed                             19 no "data" chunk, or an empty one
//  11 reading the volume for a fade, or       20 the member does not begin with "RIFF"
//     ending a fade, failed                   21 the RIFF form is not "WAVE"
//                                             24 no pool block for the staging area
// The voice streams add:
//  34 no pool block for the work or output block
//  36 the stream thread cannot be started
//  38 the decoder cannot be allocated
//  39 the decoder cannot be initialised
//  40 the decoder cannot open the member

namespace {

SoundMemoryPool g_Pool;

}  // namespace

CDirectSound::~CDirectSound() { EndThread(); }

void CDirectSound::Initialize(const WAVEFORMATEX& format) {
    std::string reason;
    if (!plat::audio::OpenDevice(&reason)) throw CExecException("DirectSound の初期化に失敗しました。");
    if (!plat::audio::SetOutputFormat(format)) {
        Terminate();
        throw CExecException("ＤｉｒｅｃｔＳｏｕｎｄの初期化に失敗しました。");
    }
    if (!g_Pool.Reserve()) {
        Terminate();
        throw CExecException("作業用メモリの確保に失敗しました。");
    }
}

void CDirectSound::Terminate() {
    g_Pool.Release();
    plat::audio::CloseDevice();
}

bool CDirectSound::IsInitialized() { return plat::audio::IsDeviceOpen() && g_Pool.IsReserved(); }

void* CDirectSound::CommitSoundMemory(uint32_t size) {
    bool overCharged = false;
    void* block = g_Pool.Commit(size, &overCharged);
    if (overCharged) App().MessageBox("Sound Buffer Memory out", MB_OK);
    return block;
}

void CDirectSound::DecommitSoundMemory(void* block) { g_Pool.Decommit(block); }

uint32_t CDirectSound::SoundMemoryLeft() { return g_Pool.BytesLeft(); }

uint32_t CDirectSound::GetStatus() {
    if (!m_Buffer) {
        m_Error = 2;
        return 0;
    }
    return m_Buffer->GetStatus();
}

bool CDirectSound::StartThread() {
    return m_Thread.Start([this] {
        Run();
        return 0u;
    });
}

void CDirectSound::EndThread() {
    if (!m_Thread.Joinable()) return;
    if (m_QuitEvent.Handle()) m_QuitEvent.Handle()->Set();
    m_Thread.Join();
}
