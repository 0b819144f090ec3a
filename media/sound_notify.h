// Refilling on position notifications, for any stream built on CWaveSoundThread (the
// PCM stream here, the Ogg stream beside it): the buffer signals an event when its play
// cursor enters each one-second segment, reaches the end of the data or stops, and the
// stream thread refills the segment that was played before. A second thread runs
// fades, one step every 15 ms from the first fade until the next volume change or stop.
// The steps keep to the program's clock (plat::TickCount), not to how often the thread
// happens to wake: a thread that woke late takes the steps it owes, and a fade lasts its
// steps × 15 ms on the clock that times everything else in the game.
//
// A stream with its own way of attaching data (the Ogg stream's AttachOgg) calls
// SetNotifyPositions after it, as Attach does here.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "media/direct_sound.h"
#include "platform/clock.h"

template <class Base>
class TSoundNotify : public Base {
public:
    TSoundNotify() = default;
    ~TSoundNotify() override { TSoundNotify::Close(); }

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
    // What the stream thread does, under the lock, when event `index` (a segment, the
    // end or the stop) woke it. An event that is no longer set is dropped.
    void HandleNotification(uint32_t index);

    // True when no notification waits for the stream thread and no fade step is due
    // (tests mix by hand and let the threads catch up before they mix on).
    bool IsIdle();

protected:
    enum { kEndEvent = 4, kStopEvent = 5, kEventCount = 6 };
    static constexpr uint32_t kFadeTickMs = 15;

    void FadeThreadRun();
    // Under the lock: a fade runs and the clock has reached its next step.
    bool FadeStepDue() const;
    void ResetEvents();

    CEvent m_Events[kEventCount];  // four segments, the end, the stop
    CEvent m_FadeWake;
    plat::Thread m_FadeThread;
    int32_t m_EndWrapCount = 0;
    std::atomic<uint32_t> m_FadeTimeout{plat::kInfinite};
    // When the running fade's next step is due (plat::TickCount); under the lock.
    uint32_t m_NextFadeStep = 0;
    // Segment notifications left until a sound whose data was cut short stops (0: none
    // pending); its end lies in a refilled segment and is not one of the positions.
    uint32_t m_CutCountdown = 0;
};

template <class Base>
int TSoundNotify<Base>::Create(const WAVEFORMATEX& format, uint32_t stagingSize) {
    if (m_FadeThread.Joinable()) return 1;
    if (!Base::Create(format, stagingSize)) return 0;
    m_FadeWake.Create(false, false);
    if (!m_FadeThread.Start([this] {
            FadeThreadRun();
            return 0u;
        })) {
        Close();
        this->m_Error = 18;
        return 0;
    }
    return 1;
}

template <class Base>
int TSoundNotify<Base>::Close() {
    if (m_FadeThread.Joinable()) {
        if (this->m_QuitEvent.Handle()) this->m_QuitEvent.Handle()->Set();
        if (m_FadeWake.Handle()) m_FadeWake.Handle()->Set();
        m_FadeThread.Join();
    }
    m_FadeWake.Close();
    return Base::Close();
}

template <class Base>
int TSoundNotify<Base>::CreateBuffer(const WAVEFORMATEX& format, uint32_t flags) {
    if (!Base::CreateBuffer(format, flags | DSBCAPS_CTRLPOSITIONNOTIFY)) return 0;
    for (CEvent& e : m_Events) e.Create(true, false);
    return 1;
}

template <class Base>
void TSoundNotify<Base>::ReleaseBuffer() {
    // The buffer goes first: once it is gone nothing can signal the events.
    Base::ReleaseBuffer();
    for (CEvent& e : m_Events) e.Close();
}

template <class Base>
void TSoundNotify<Base>::ResetEvents() {
    for (CEvent& e : m_Events)
        if (e.Handle()) e.Handle()->Reset();
}

template <class Base>
bool TSoundNotify<Base>::IsIdle() {
    for (CEvent& e : m_Events)
        if (e.Handle() && e.Handle()->IsSet()) return false;
    CCriticalSectionLock lock(&this->m_Lock);
    return !FadeStepDue();
}

template <class Base>
int TSoundNotify<Base>::Attach(const plat::File& handle, uint32_t dataPosition, uint32_t dataSize, uint32_t loopStart,
                             uint32_t loopEnd) {
    // Both under the lock: an end notification of the sound before, delivered before the
    // stop and still waiting for the lock, would otherwise stop the stream and close the
    // newly attached file before the positions reset it. Under the lock it finds its
    // event reset and is dropped.
    CCriticalSectionLock lock(&this->m_Lock);
    if (!Base::Attach(handle, dataPosition, dataSize, loopStart, loopEnd)) return 0;
    return SetNotifyPositions();
}

template <class Base>
int TSoundNotify<Base>::SetNotifyPositions() {
    if (!this->m_Buffer) return this->Failed(2);
    ResetEvents();
    m_CutCountdown = 0;
    const uint32_t g = this->SegmentSize();
    const uint32_t ring = Base::kSegments * g;
    plat::audio::NotifyPosition positions[kEventCount];
    uint32_t count = 0;
    for (uint32_t k = 0; k < Base::kSegments; ++k) positions[count++] = {k * g, m_Events[k].Handle()};
    if (this->m_LoopStart < 0) {
        // The end must not share a segment start, or its event would be taken for the
        // segment's; it is counted down once for every time the ring comes round to it
        // before the data really ends.
        uint32_t end = this->m_LoopEnd % ring;
        if (this->m_LoopEnd % g == 0) end += this->m_Format.blockAlign;
        m_EndWrapCount = static_cast<int32_t>(this->m_LoopEnd / ring);
        positions[count++] = {end, m_Events[kEndEvent].Handle()};
    } else {
        m_EndWrapCount = -1;
    }
    positions[count++] = {plat::audio::kOffsetStop, m_Events[kStopEvent].Handle()};
    if (!this->m_Buffer->SetNotificationPositions(positions, count)) return this->Failed(16);
    return 1;
}

template <class Base>
int TSoundNotify<Base>::Prefill() {
    if (!Base::Prefill()) return 0;
    // Data cut short inside the prefilled segments: stop once the cursor has left the
    // segment that holds its end (the first notification is the one at offset 0).
    m_CutCountdown = (this->m_DataCut && this->m_EndKnown) ? this->m_EndOffset / this->SegmentSize() + 2 : 0;
    return 1;
}

template <class Base>
void TSoundNotify<Base>::RefillSegment(uint32_t segment) {
    const uint32_t g = this->SegmentSize();
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    if (!this->m_Buffer->Lock(segment * g, g, &part1, &bytes1, &part2, &bytes2)) {
        this->m_Error = 7;
        return;
    }
    int32_t end = this->Fill(static_cast<uint8_t*>(part1), bytes1);
    if (part2 && bytes2 && this->Fill(static_cast<uint8_t*>(part2), bytes2) >= 0) end = 0;
    this->m_Buffer->Unlock(part1, bytes1, part2, bytes2);
    // The end of cut-short data now lies in this segment, which plays after the three
    // before it: stop when the cursor leaves it, four notifications on.
    if (this->m_DataCut && end >= 0 && m_CutCountdown == 0) m_CutCountdown = 4;
}

template <class Base>
void TSoundNotify<Base>::Run() {
    std::vector<plat::Event*> events;
    for (CEvent& e : m_Events) events.push_back(e.Handle());
    events.push_back(this->m_QuitEvent.Handle());
    for (;;) {
        uint32_t index = plat::WaitForAny(events, plat::kInfinite);
        if (index >= events.size()) continue;
        CCriticalSectionLock lock(&this->m_Lock);
        if (index == kEventCount) {
            this->StopNow();
            return;
        }
        HandleNotification(index);
    }
}

template <class Base>
void TSoundNotify<Base>::HandleNotification(uint32_t index) {
    plat::Event* event = index < kEventCount ? m_Events[index].Handle() : nullptr;
    // An event that a new sound's positions reset while this thread waited for the lock
    // belongs to the sound before: it is dropped.
    if (!event || !event->IsSet()) return;
    if (index < Base::kSegments) {
        // Only a playing buffer is refilled: a segment notification that a stop
        // overtook refills nothing.
        bool playing = this->m_Buffer && (this->m_Buffer->GetStatus() & plat::audio::kStatusPlaying);
        if (playing && m_CutCountdown > 0 && --m_CutCountdown == 0) {
            this->StopNow();
            ResetEvents();
            return;
        }
        if (playing) RefillSegment((index + 3) % Base::kSegments);
        // Reset once handled, so that an event still set means work still to do.
        event->Reset();
    } else if (index == kEndEvent) {
        if (m_EndWrapCount > 0) {
            event->Reset();
            --m_EndWrapCount;
        } else {
            this->StopNow();
            ResetEvents();
        }
    } else {
        ResetEvents();
    }
}

template <class Base>
bool TSoundNotify<Base>::FadeStepDue() const {
    return this->m_FadeState != 0 && m_FadeTimeout.load() != plat::kInfinite &&
           static_cast<int32_t>(plat::TickCount() - m_NextFadeStep) >= 0;
}

template <class Base>
void TSoundNotify<Base>::FadeThreadRun() {
    plat::Event* quit = this->m_QuitEvent.Handle();
    plat::Event* wake = m_FadeWake.Handle();
    uint32_t wait = m_FadeTimeout.load();
    while (!quit->IsSet()) {
        wake->Wait(wait);
        CCriticalSectionLock lock(&this->m_Lock);
        while (FadeStepDue()) {
            this->FadeStep();
            m_NextFadeStep += kFadeTickMs;
        }
        // Until the next step is due; a fade that has ended ticks idly, as the design's
        // thread does, until the next volume change or stop.
        wait = m_FadeTimeout.load();
        if (wait != plat::kInfinite && this->m_FadeState != 0)
            wait = std::min<uint32_t>(wait, m_NextFadeStep - plat::TickCount());
    }
}

template <class Base>
int TSoundNotify<Base>::Fade(int32_t steps, int32_t target, int32_t stopAfter) {
    int result = Base::Fade(steps, target, stopAfter);
    CCriticalSectionLock lock(&this->m_Lock);
    if (this->m_FadeState != 0 && m_FadeWake.Handle()) {
        // The first step is taken at once.
        m_NextFadeStep = plat::TickCount();
        m_FadeTimeout.store(kFadeTickMs);
        m_FadeWake.Handle()->Set();
    }
    return result;
}

template <class Base>
int TSoundNotify<Base>::SetVolume(int32_t volume) {
    CCriticalSectionLock lock(&this->m_Lock);
    int result = Base::SetVolume(volume);
    m_FadeTimeout.store(plat::kInfinite);
    return result;
}

template <class Base>
int TSoundNotify<Base>::StopNow() {
    int result = Base::StopNow();
    m_FadeTimeout.store(plat::kInfinite);
    m_CutCountdown = 0;
    return result;
}
