#include "media/wave_sound_notify.h"

#include <vector>

using plat::audio::kStatusPlaying;

namespace {
constexpr uint32_t kFadeTickMs = 15;
}

CWaveSoundNotify::~CWaveSoundNotify() { CWaveSoundNotify::Close(); }

int CWaveSoundNotify::Create(const WAVEFORMATEX& format, uint32_t stagingSize) {
    if (m_FadeThread.Joinable()) return 1;
    if (!CWaveSoundThread::Create(format, stagingSize)) return 0;
    m_FadeWake.Create(false, false);
    if (!m_FadeThread.Start([this] {
            FadeThreadRun();
            return 0u;
        })) {
        Close();
        m_Error = 18;
        return 0;
    }
    return 1;
}

int CWaveSoundNotify::Close() {
    if (m_FadeThread.Joinable()) {
        if (m_QuitEvent.Handle()) m_QuitEvent.Handle()->Set();
        if (m_FadeWake.Handle()) m_FadeWake.Handle()->Set();
        m_FadeThread.Join();
    }
    m_FadeWake.Close();
    return CWaveSoundThread::Close();
}

int CWaveSoundNotify::CreateBuffer(const WAVEFORMATEX& format, uint32_t flags) {
    if (!CWaveSoundThread::CreateBuffer(format, flags | DSBCAPS_CTRLPOSITIONNOTIFY)) return 0;
    for (CEvent& e : m_Events) e.Create(true, false);
    return 1;
}

void CWaveSoundNotify::ReleaseBuffer() {
    // The buffer goes first: once it is gone nothing can signal the events.
    CWaveSoundThread::ReleaseBuffer();
    for (CEvent& e : m_Events) e.Close();
}

void CWaveSoundNotify::ResetEvents() {
    for (CEvent& e : m_Events)
        if (e.Handle()) e.Handle()->Reset();
}

bool CWaveSoundNotify::IsIdle() {
    for (CEvent& e : m_Events)
        if (e.Handle() && e.Handle()->IsSet()) return false;
    return true;
}

int CWaveSoundNotify::Attach(const plat::File& handle, uint32_t dataPosition, uint32_t dataSize, uint32_t loopStart,
                             uint32_t loopEnd) {
    if (!CWaveSoundThread::Attach(handle, dataPosition, dataSize, loopStart, loopEnd)) return 0;
    return SetNotifyPositions();
}

int CWaveSoundNotify::SetNotifyPositions() {
    if (!m_Buffer) return Failed(2);
    ResetEvents();
    m_CutCountdown = 0;
    const uint32_t g = SegmentSize();
    const uint32_t ring = kSegments * g;
    plat::audio::NotifyPosition positions[kEventCount];
    uint32_t count = 0;
    for (uint32_t k = 0; k < kSegments; ++k) positions[count++] = {k * g, m_Events[k].Handle()};
    if (m_LoopStart < 0) {
        // The end must not share a segment start, or its event would be taken for the
        // segment's; it is counted down once for every time the ring comes round to it
        // before the data really ends.
        uint32_t end = m_LoopEnd % ring;
        if (m_LoopEnd % g == 0) end += m_Format.blockAlign;
        m_EndWrapCount = static_cast<int32_t>(m_LoopEnd / ring);
        positions[count++] = {end, m_Events[kEndEvent].Handle()};
    } else {
        m_EndWrapCount = -1;
    }
    positions[count++] = {plat::audio::kOffsetStop, m_Events[kStopEvent].Handle()};
    if (!m_Buffer->SetNotificationPositions(positions, count)) return Failed(16);
    return 1;
}

int CWaveSoundNotify::Prefill() {
    if (!CWaveSoundThread::Prefill()) return 0;
    // Data cut short inside the prefilled segments: stop once the cursor has left the
    // segment that holds its end (the first notification is the one at offset 0).
    m_CutCountdown = (m_DataCut && m_EndKnown) ? m_EndOffset / SegmentSize() + 2 : 0;
    return 1;
}

void CWaveSoundNotify::RefillSegment(uint32_t segment) {
    const uint32_t g = SegmentSize();
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    if (!m_Buffer->Lock(segment * g, g, &part1, &bytes1, &part2, &bytes2)) {
        m_Error = 7;
        return;
    }
    int32_t end = Fill(static_cast<uint8_t*>(part1), bytes1);
    if (part2 && bytes2 && Fill(static_cast<uint8_t*>(part2), bytes2) >= 0) end = 0;
    m_Buffer->Unlock(part1, bytes1, part2, bytes2);
    // The end of cut-short data now lies in this segment, which plays after the three
    // before it: stop when the cursor leaves it, four notifications on.
    if (m_DataCut && end >= 0 && m_CutCountdown == 0) m_CutCountdown = 4;
}

void CWaveSoundNotify::Run() {
    std::vector<plat::Event*> events;
    for (CEvent& e : m_Events) events.push_back(e.Handle());
    events.push_back(m_QuitEvent.Handle());
    for (;;) {
        uint32_t index = plat::WaitForAny(events, plat::kInfinite);
        if (index >= events.size()) continue;
        CCriticalSectionLock lock(&m_Lock);
        if (index == kEventCount) {
            StopNow();
            return;
        }
        // An event that a new sound's positions reset while this thread waited for the
        // lock belongs to the sound before: it is dropped.
        if (!events[index]->IsSet()) continue;
        if (index < kSegments) {
            // Only a playing buffer is refilled: a segment notification that a stop
            // overtook refills nothing.
            bool playing = m_Buffer && (m_Buffer->GetStatus() & kStatusPlaying);
            if (playing && m_CutCountdown > 0 && --m_CutCountdown == 0) {
                StopNow();
                ResetEvents();
                continue;
            }
            if (playing) RefillSegment((index + 3) % kSegments);
            // Reset once handled, so that an event still set means work still to do.
            events[index]->Reset();
        } else if (index == kEndEvent) {
            if (m_EndWrapCount > 0) {
                events[index]->Reset();
                --m_EndWrapCount;
            } else {
                StopNow();
                ResetEvents();
            }
        } else {
            ResetEvents();
        }
    }
}

void CWaveSoundNotify::FadeThreadRun() {
    plat::Event* quit = m_QuitEvent.Handle();
    plat::Event* wake = m_FadeWake.Handle();
    while (!quit->IsSet()) {
        wake->Wait(m_FadeTimeout.load());
        CCriticalSectionLock lock(&m_Lock);
        FadeStep();
    }
}

int CWaveSoundNotify::Fade(int32_t steps, int32_t target, int32_t stopAfter) {
    int result = CWaveSoundThread::Fade(steps, target, stopAfter);
    CCriticalSectionLock lock(&m_Lock);
    if (m_FadeState != 0 && m_FadeWake.Handle()) {
        m_FadeTimeout.store(kFadeTickMs);
        m_FadeWake.Handle()->Set();
    }
    return result;
}

int CWaveSoundNotify::SetVolume(int32_t volume) {
    CCriticalSectionLock lock(&m_Lock);
    int result = CWaveSoundThread::SetVolume(volume);
    m_FadeTimeout.store(plat::kInfinite);
    return result;
}

int CWaveSoundNotify::StopNow() {
    int result = CWaveSoundThread::StopNow();
    m_FadeTimeout.store(plat::kInfinite);
    m_CutCountdown = 0;
    return result;
}
