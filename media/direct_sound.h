// The sound device and the base of every sound stream. The static side opens the output
// device with the game's output format and keeps the sound memory pool; a stream object
// owns one looping secondary buffer, its thread, its lock and its quit event.
//
// Stream operations never throw: they answer 1 or 0 and keep the code of the last
// failure in m_Error (a table of codes is in the .cpp), which serves diagnosis only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/critical_section.h"
#include "core/event.h"
#include "core/mem_base.h"
#include "platform/audio/sound_buffer.h"
#include "platform/audio/wave_format.h"
#include "platform/sync.h"

class SoundMemoryPool;

using WAVEFORMATEX = plat::audio::WaveFormat;

// Buffer capabilities the streams ask for (kept as the numbers the design stores).
constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x8;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr uint32_t kStreamBufferFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;

class CDirectSound : public CMemBase {
public:
    CDirectSound() = default;
    ~CDirectSound() override;
    CDirectSound(const CDirectSound&) = delete;
    CDirectSound& operator=(const CDirectSound&) = delete;

    // Opens the device for the game's output format and reserves the pool. Throws
    // CExecException with the player's message when either fails.
    static void Initialize(const WAVEFORMATEX& format);
    // Gives back the pool and closes the device, each only when present.
    static void Terminate();
    // A block of the pool; null when it has too few bytes left. A block that takes more
    // than was left is still given, after "Sound Buffer Memory out" has been shown.
    static void* CommitSoundMemory(uint32_t size);
    // Gives a block back to the pool.
    static void DecommitSoundMemory(void* block);
    static uint32_t SoundMemoryLeft();
    static bool IsInitialized();

    // The buffer's status bits; 0 (and error 2) without a buffer.
    virtual uint32_t GetStatus();
    // Body of the stream thread.
    virtual void Run() = 0;

    int GetError() const { return m_Error; }

protected:
    // Starts the stream thread on Run; false when it cannot start.
    bool StartThread();
    // Sets the quit event and joins the stream thread, when it runs.
    void EndThread();
    // Keeps a failure's code; answers 0, the failed result, for the caller to return.
    int Failed(int32_t code) {
        m_Error = code;
        return 0;
    }

    plat::Thread m_Thread;
    CCriticalSection m_Lock;
    CEvent m_QuitEvent;
    std::unique_ptr<plat::audio::SoundBuffer> m_Buffer;
    WAVEFORMATEX m_Format{};
    int32_t m_LastResult = 0;
    int32_t m_Error = 0;
};

// The game's output format, which is also the format of the music and effect streams:
// 16-bit stereo PCM at 44.1 kHz.
constexpr WAVEFORMATEX kGameSoundFormat{plat::audio::kFormatPcm, 2, 44100, 176400, 4, 16, 0};
// The voice streams' format: 16-bit mono PCM at 44.1 kHz.
constexpr WAVEFORMATEX kVoiceSoundFormat{plat::audio::kFormatPcm, 1, 44100, 88200, 2, 16, 0};
