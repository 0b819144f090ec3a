// The PCM stream refilled on position notifications: the buffer signals an event when
// its play cursor enters each one-second segment, reaches the end of the data or stops,
// and the stream thread refills the segment that was played before. A second thread
// runs fades, one step every 15 ms from the first fade until the next volume change or
// stop.
#pragma once

#include <atomic>

#include "media/wave_sound_thread.h"

class CWaveSoundNotify : public CWaveSoundThread {
public:
    CWaveSoundNotify() = default;
    ~CWaveSoundNotify() override;

    void Run() override;
    int Create(const WAVEFORMATEX& format, uint32_t stagingSize) override;
    int Close() override;
    int Attach(const plat::File& handle, uint32_t dataPosition, uint32_t dataSize, uint32_t loopStart,
               uint32_t loopEnd) override;
    int Prefill() override;
    int Fade(int32_t steps, int32_t target, int32_t stopAfter) override;
    int SetVolume(int32_t volume) override;
    int CreateBuffer(const WAVEFORMATEX& format, uint32_t flags) override;
    void ReleaseBuffer() override;
    int StopNow() override;
    virtual int SetNotifyPositions();
    virtual void RefillSegment(uint32_t segment);

    // True when no notification waits for the stream thread (tests mix by hand and let
    // the thread catch up before they mix on).
    bool IsIdle();

private:
    enum { kEndEvent = 4, kStopEvent = 5, kEventCount = 6 };

    void FadeThreadRun();
    void ResetEvents();

    CEvent m_Events[kEventCount];  // four segments, the end, the stop
    CEvent m_FadeWake;
    plat::Thread m_FadeThread;
    int32_t m_EndWrapCount = 0;
    std::atomic<uint32_t> m_FadeTimeout{plat::kInfinite};
    // Segment notifications left until a sound whose data was cut short stops (0: none
    // pending); its end lies in a refilled segment and is not one of the positions.
    uint32_t m_CutCountdown = 0;
};
