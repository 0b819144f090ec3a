// A PCM stream: sample data read straight from a RIFF/WAVE member of a sound archive
// into a looping buffer of four one-second segments, through a staging block of the
// sound memory pool. This variant refills by polling the play cursor every 50 ms;
// CWaveSoundNotify refills on position notifications instead.
//
// The stream never loads a member whole and allocates nothing while it plays.
#pragma once

#include <cstdint>

#include "core/file.h"
#include "media/direct_sound.h"
#include "media/wave_chunks.h"

class CWaveSoundThread : public CDirectSound {
public:
    CWaveSoundThread();
    ~CWaveSoundThread() override;

    void Run() override;
    // Takes a pool block of `stagingSize` bytes, creates the buffer and starts the thread.
    // A failure keeps nothing, so the next Create starts afresh.
    virtual int Create(const WAVEFORMATEX& format, uint32_t stagingSize);
    // Stops, ends the threads, releases the buffer and gives the block back.
    virtual int Close();
    // Plays `dataSize` bytes at `dataPosition` of the file behind `handle` (the stream
    // keeps a duplicate), looping frames [loopStart, loopEnd) when loopStart is not -1.
    virtual int Attach(const plat::File& handle, uint32_t dataPosition, uint32_t dataSize, uint32_t loopStart,
                       uint32_t loopEnd);
    // Reads the RIFF chunks of the member [memberPosition, + memberSize) of the file, then
    // attaches its data and first sampler loop.
    virtual int Open(const plat::File& handle, uint32_t memberPosition, uint32_t memberSize);
    virtual int Play();
    virtual int Start();
    virtual int Prefill();
    virtual int Stop();
    virtual int Fade(int32_t steps, int32_t target, int32_t stopAfter);
    virtual int FinishFade();
    virtual int SetVolume(int32_t volume);
    virtual int SetPan(int32_t pan);
    virtual int SetFrequency(uint32_t hertz);
    virtual int GetFrequency(uint32_t* hertz);
    virtual int32_t GetVolume();
    virtual int GetFadeState();
    virtual int CreateBuffer(const WAVEFORMATEX& format, uint32_t flags);
    virtual void ReleaseBuffer();
    // Writes `length` bytes of stream data; answers the offset in `destination` at which
    // the data ended during this call, or -1.
    virtual int32_t Fill(uint8_t* destination, uint32_t length);
    virtual int StopNow();
    virtual int Restore();
    virtual void Poll();
    virtual void FadeStep();
    virtual void FillSilence(uint8_t* destination, uint32_t length);

    // For tests: the loop in bytes (start -1 = none) and the data size that was attached.
    int32_t GetLoopStart() const { return m_LoopStart; }
    uint32_t GetLoopEnd() const { return m_LoopEnd; }

protected:
    static constexpr uint32_t kSegments = 4;
    uint32_t SegmentSize() const { return m_Format.avgBytesPerSec; }
    // Refills the staging block from the file (loop and end rules).
    void RefillStaging();
    // A read came back short or failed at `filled` bytes into the staging block: the
    // data ends there, the rest is silence and the loop is dropped.
    void CutData(uint32_t filled);
    // Reads up to n bytes at the read position. Members are read at absolute offsets, so
    // other readers of the same archive file never disturb the stream.
    uint32_t ReadData(uint8_t* out, uint32_t n);

    WAVE_LOOP m_Loop{};
    int32_t m_Volume = 0;
    uint32_t m_NextSegment = 3;
    uint32_t m_EndState = 0;
    uint32_t m_EndKnown = 0;
    uint32_t m_LastPlayCursor = 0;
    uint32_t m_EndOffset = 0;
    int32_t m_LoopStart = -1;
    uint32_t m_LoopEnd = 0;
    uint32_t m_PendingReal = 0;
    int32_t m_FadeState = 0;
    int32_t m_StopAfterFade = 1;
    uint32_t m_FadeSteps = 0;
    int32_t m_FadeTarget = 0;
    int32_t m_FadeCurrent = 0;
    int32_t m_FadeStep = 0;
    CFile m_File;
    uint32_t m_DataStart = 0;
    uint32_t m_ReadPosition = 0;
    uint8_t* m_Staging = nullptr;
    uint32_t m_StagingSize = 0;
    uint32_t m_Available = 0;
    uint32_t m_ConsumeOffset = 0;
    void* m_StagingBlock = nullptr;
    uint32_t m_StagingBlockSize = 0;
    // A read came back short or failed: the data ended there, with no loop.
    bool m_DataCut = false;
};
