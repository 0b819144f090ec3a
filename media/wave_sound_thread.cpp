/*
 * Streams PCM data from a file through a staging block into a looping ring buffer. Open finds the
 * data, Attach fixes its range and loop and takes its own file handle, Prefill loads the first
 * three segments and Start sets the ring going. After that the thread's Poll refills one segment
 * at a time, stops the sound when the play cursor passes the end of the data, and moves a fade on.
 * Stopping closes the file, so a new Attach must come before the next Start. Some methods take
 * m_Lock while their caller already holds it, so the lock must be re-entrant.
 */
#include "media/wave_sound_thread.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/audio/audio_device.h"

using plat::audio::kStatusPlaying;
using plat::audio::kVolumeMax;
using plat::audio::kVolumeMin;

CWaveSoundThread::CWaveSoundThread() { m_Loop.start = 0xFFFFFFFFu; }

CWaveSoundThread::~CWaveSoundThread() { CWaveSoundThread::Close(); }

// Polling: a tick every 50 ms until the quit event is set.
void CWaveSoundThread::Run() {
    plat::Event* quit = m_QuitEvent.Handle();
    while (!quit->Wait(50)) {
        // Held for the whole tick, so that a Stop from another thread cannot close the file in the
        // middle of a refill.
        CCriticalSectionLock lock(&m_Lock);
        Poll();
    }
}

int CWaveSoundThread::Create(const WAVEFORMATEX& format, uint32_t stagingSize) {
    // A second Create answers success and keeps the existing buffer, even when the format differs.
    if (m_StagingBlock || m_Buffer) return 1;
    m_StagingBlock = CommitSoundMemory(stagingSize);
    if (!m_StagingBlock) return Failed(24);
    m_StagingBlockSize = stagingSize;
    m_Staging = static_cast<uint8_t*>(m_StagingBlock);
    m_StagingSize = stagingSize;
    if (!CreateBuffer(format, kStreamBufferFlags)) {
        // Nothing is kept of a stream without a buffer, so that a later Create tries
        // again rather than taking the staging block for a stream that was made.
        const int32_t code = m_Error;
        Close();
        return Failed(code);
    }
    // Made before the thread starts, because Run fetches its handle on entry.
    m_QuitEvent.Create(true, false);
    // The design raises the stream threads above normal priority; an ordinary process
    // may not do that here, and the ring is refilled a second ahead anyway.
    if (!StartThread()) {
        Close();
        m_Error = 18;
        return 0;
    }
    m_Error = 0;
    return 1;
}

int CWaveSoundThread::Close() {
    Stop();
    // The thread ends before anything below is released: its tick uses the quit event, the ring
    // and the staging block.
    EndThread();
    m_QuitEvent.Close();
    ReleaseBuffer();
    if (m_StagingBlock) {
        DecommitSoundMemory(m_StagingBlock);
        m_StagingBlock = nullptr;
        m_StagingBlockSize = 0;
        m_Staging = nullptr;
        m_StagingSize = 0;
        m_Available = 0;
    }
    return 1;
}

int CWaveSoundThread::Attach(const plat::File& handle, uint32_t dataPosition, uint32_t dataSize, uint32_t loopStart,
                             uint32_t loopEnd) {
    if (!handle.IsOpen()) return Failed(1);
    if (!m_Buffer) return Failed(2);
    // Stop closes m_File, so it has to come before the new handle is stored below.
    Stop();
    // The data ends with the file and is played in whole frames.
    const uint32_t align = m_Format.blockAlign;
    int64_t fileSize = handle.Size();
    // Example: a file of 1000 bytes with data at 897 and a claimed size of 500 leaves 103 bytes,
    // which frames of 4 bytes cut to 100. Data that starts past the file's end gives 0. When the
    // file size cannot be read, the claimed size stands.
    if (fileSize >= 0) dataSize = static_cast<uint32_t>(std::min<int64_t>(dataSize, std::max<int64_t>(0, fileSize - dataPosition)));
    dataSize -= dataSize % align;
    const uint32_t frames = dataSize / align;
    // A loop is used only when it lies inside the data: 0 <= start < end <= frames.
    if (loopStart != 0xFFFFFFFFu && loopStart < loopEnd && loopEnd <= frames &&
        static_cast<uint64_t>(loopStart) * align <= INT32_MAX) {
        // Frames become bytes from the data start: with 4-byte frames a loop from 100 to 300 is
        // stored as 400 and 1200. The start is signed because -1 marks no loop, hence the
        // INT32_MAX test above.
        m_LoopStart = static_cast<int32_t>(loopStart * align);
        m_LoopEnd = loopEnd * align;
    } else {
        m_LoopStart = -1;
        // Without a loop m_LoopEnd is the end of the data, so RefillStaging has one limit to
        // compare with in both cases.
        m_LoopEnd = dataSize;
    }
    m_DataStart = dataPosition;
    m_ReadPosition = 0;
    m_Available = 0;
    m_ConsumeOffset = 0;
    m_PendingReal = 0;
    m_DataCut = false;
    if (m_Staging) FillSilence(m_Staging, m_StagingSize);
    plat::File duplicate = handle.Duplicate();
    if (!duplicate.IsOpen()) return Failed(17);
    // The stream owns this duplicate, so the caller may close its own handle as soon as Attach
    // returns.
    m_File.SetHandle(std::move(duplicate));
    m_Error = 0;
    return 1;
}

int CWaveSoundThread::Open(const plat::File& handle, uint32_t memberPosition, uint32_t memberSize) {
    if (!handle.IsOpen()) return Failed(1);
    if (!m_Buffer) return Failed(2);
    Stop();
    // ReadWaveChunks writes the loop only when it finds one; without this reset the previous
    // sound's loop would carry over.
    m_Loop = WAVE_LOOP{};
    m_Loop.start = 0xFFFFFFFFu;
    WAVE_CHUNKS chunks;
    if (int error = ReadWaveChunks(handle, memberPosition, memberSize, &chunks, &m_Loop)) {
        m_Error = error;
        return 0;
    }
    return Attach(handle, chunks.dataPosition, chunks.dataSize, m_Loop.start, m_Loop.end);
}

int CWaveSoundThread::Play() {
    if (!Prefill()) return 0;
    return Start();
}

int CWaveSoundThread::Start() {
    CCriticalSectionLock lock(&m_Lock);
    if (!m_Buffer) return Failed(2);
    // Without a sound attached the ring holds only what an earlier sound left there.
    if (!m_File.IsOpen()) return Failed(1);
    m_FadeState = 0;
    // The ring is at its lowest volume while cursor and pan are reset; the wanted volume returns
    // just before playing starts.
    m_Buffer->SetVolume(kVolumeMin);
    m_Buffer->SetCurrentPosition(0);
    m_Buffer->SetPan(0);
    m_Buffer->SetVolume(m_Volume);
    if (!m_Buffer->Play(plat::audio::kPlayLooping)) return Failed(9);
    m_Error = 0;
    return 1;
}

int CWaveSoundThread::Prefill() {
    if (!m_Buffer) return Failed(2);
    if (!m_File.IsOpen()) return Failed(1);
    // From the data start, whatever an earlier prefill of the same sound consumed.
    m_ReadPosition = 0;
    m_Available = 0;
    m_ConsumeOffset = 0;
    m_PendingReal = 0;
    m_EndState = 0;
    m_EndKnown = 0;
    m_LastPlayCursor = 0;
    m_EndOffset = 0;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    // Three segments are filled and the next one is left to Poll, which is why m_NextSegment
    // becomes 3 below.
    if (!m_Buffer->Lock(0, 3 * SegmentSize(), &part1, &bytes1, &part2, &bytes2)) return Failed(7);
    int32_t end = Fill(static_cast<uint8_t*>(part1), bytes1);
    if (end >= 0 && !m_EndKnown) {
        m_EndOffset = static_cast<uint32_t>(end);
        m_EndKnown = 1;
    }
    if (part2 && bytes2) {
        end = Fill(static_cast<uint8_t*>(part2), bytes2);
        if (end >= 0 && !m_EndKnown) {
            // Fill counts from the start of the part it was given, so the second part's answer is
            // moved on by bytes1: an end at 200 after a first part of 1000 is ring offset 1200.
            m_EndOffset = static_cast<uint32_t>(end) + bytes1;
            m_EndKnown = 1;
        }
    }
    if (!m_Buffer->Unlock(part1, bytes1, part2, bytes2)) return Failed(7);
    m_NextSegment = 3;
    m_Error = 0;
    return 1;
}

int CWaveSoundThread::Stop() {
    CCriticalSectionLock lock(&m_Lock);
    return StopNow();
}

// Callers hold m_Lock. The file is closed even when the buffer refuses to stop, so Prefill and
// Start then fail until a sound is attached again.
int CWaveSoundThread::StopNow() {
    if (m_Buffer && !m_Buffer->Stop()) {
        m_FadeState = 0;
        m_File.Close();
        m_Error = 10;
        return 0;
    }
    m_FadeState = 0;
    m_File.Close();
    return 1;
}

int CWaveSoundThread::Fade(int32_t steps, int32_t target, int32_t stopAfter) {
    if (!m_Buffer) return Failed(2);
    if (!(m_Buffer->GetStatus() & kStatusPlaying)) return 0;
    CCriticalSectionLock lock(&m_Lock);
    target = std::clamp(target, kVolumeMin, kVolumeMax);
    m_FadeSteps = static_cast<uint32_t>(steps);
    m_FadeTarget = target;
    m_StopAfterFade = stopAfter;
    m_FadeState = 0;
    // Taken from the buffer, not from m_Volume, which already holds the target while a fade runs:
    // a fade begun during another one goes on from the level being heard.
    m_FadeCurrent = m_Buffer->GetVolume();
    // Fewer than one step (scripts pass their counts unchecked, negative ones too): the
    // fade is over at once, as FinishFade would end it.
    if (steps < 1) {
        if (!SetVolume(target)) return Failed(11);
        if (stopAfter == 1) StopNow();
        return 1;
    }
    const int32_t current = m_FadeCurrent;
    if (target > current) {
        if (stopAfter == 0) {
            // The step is rounded down and FadeStep clamps the last one. From -3000 to -2000 in 3
            // steps it is 333: three ticks reach -2001 and a fourth lands on -2000.
            m_FadeStep = static_cast<int32_t>(static_cast<uint32_t>(target - current) / static_cast<uint32_t>(steps));
            m_FadeState = 1;
        } else if (stopAfter == 1) {
            // A rise that is to end in a stop is not played out: the sound stops at once.
            StopNow();
        }
    } else if (target == current) {
        if (stopAfter == 1) StopNow();
    } else {
        m_FadeStep = static_cast<int32_t>(static_cast<uint32_t>(current - target) / static_cast<uint32_t>(steps));
        m_FadeState = 2;
        // A difference smaller than the step count makes a step of 0: the sound stops.
        if (m_FadeStep == 0) StopNow();
    }
    return 1;
}

int CWaveSoundThread::FinishFade() {
    if (!m_Buffer) return Failed(2);
    CCriticalSectionLock lock(&m_Lock);
    if (m_FadeState == 0) return 1;
    // Cleared first, so that the fade is over even if setting the volume fails.
    m_FadeState = 0;
    m_FadeStep = 0;
    if (!SetVolume(m_FadeTarget)) return Failed(11);
    if (m_StopAfterFade == 1) StopNow();
    return 1;
}

int CWaveSoundThread::SetVolume(int32_t volume) {
    CCriticalSectionLock lock(&m_Lock);
    volume = std::clamp(volume, kVolumeMin, kVolumeMax);
    // Kept even when there is no buffer, because Start applies m_Volume to the ring.
    m_Volume = volume;
    // A running fade is cancelled; otherwise its next step would overwrite the volume set here.
    m_FadeState = 0;
    if (!m_Buffer || !m_Buffer->SetVolume(volume)) return Failed(12);
    return 1;
}

int CWaveSoundThread::SetPan(int32_t pan) {
    CCriticalSectionLock lock(&m_Lock);
    pan = std::clamp(pan, plat::audio::kPanLeft, plat::audio::kPanRight);
    if (!m_Buffer || !m_Buffer->SetPan(pan)) return Failed(6);
    return 1;
}

// The buffers are made without frequency control: they play at the device's rate.
int CWaveSoundThread::SetFrequency(uint32_t) { return Failed(14); }

int CWaveSoundThread::GetFrequency(uint32_t* hertz) {
    if (!m_Buffer || !hertz) return Failed(13);
    *hertz = m_Format.samplesPerSec;
    return 1;
}

int32_t CWaveSoundThread::GetVolume() { return m_Volume; }

int CWaveSoundThread::GetFadeState() { return m_FadeState; }

int CWaveSoundThread::CreateBuffer(const WAVEFORMATEX& format, uint32_t) {
    m_Format = format;
    // At avgBytesPerSec for each segment, the ring holds kSegments seconds of sound.
    m_Buffer = plat::audio::CreateBuffer(format, kSegments * format.avgBytesPerSec, nullptr);
    if (!m_Buffer) return Failed(3);
    return 1;
}

void CWaveSoundThread::ReleaseBuffer() { m_Buffer.reset(); }

uint32_t CWaveSoundThread::ReadData(uint8_t* out, uint32_t n) {
    if (n == 0 || !m_File.IsOpen()) return 0;
    int64_t got = m_File.ReadAt(out, n, static_cast<uint64_t>(m_DataStart) + m_ReadPosition);
    // A failed read counts as 0 bytes, which RefillStaging handles like data that was cut short.
    return got < 0 ? 0 : static_cast<uint32_t>(got);
}

// Ends the sound at the point where a read came up short. The rest of the block becomes silence,
// the loop is dropped and the end moves to the read position, so later refills find nothing
// remaining and deliver silence. State 1 tells Fill that the real data ends in this block.
void CWaveSoundThread::CutData(uint32_t filled) {
    FillSilence(m_Staging + filled, m_StagingSize - filled);
    m_Available = m_StagingSize;
    if (m_EndState == 0) m_EndState = 1;
    m_LoopStart = -1;
    m_LoopEnd = m_ReadPosition;
    m_DataCut = true;
}

void CWaveSoundThread::RefillStaging() {
    const uint32_t size = m_StagingSize;
    m_ConsumeOffset = 0;
    m_Available = 0;
    // Guards the unsigned subtraction: a read position at or past the end gives 0, not a huge
    // count.
    const uint32_t remaining = m_ReadPosition < m_LoopEnd ? m_LoopEnd - m_ReadPosition : 0;
    // An exact fit is left to the branches below, so the block holding the last byte is also the
    // one that marks the end or wraps to the loop start.
    if (remaining > size) {
        uint32_t got = ReadData(m_Staging, size);
        m_ReadPosition += got;
        m_PendingReal += got;
        m_Available = size;
        if (got < size) CutData(got);
    } else if (m_LoopStart >= 0) {
        // Up to the loop end, then on from the loop start, until the block is full: a
        // looping stream never ends.
        uint32_t filled = 0;
        // Example: block 4096, loop 400 to 1200, position 1000. The pieces are 200, four times 800
        // and then 696, which leaves the position at 1096. Attach admits only loops with start
        // below end, so each piece is above 0 and the block fills up.
        while (filled < size) {
            uint32_t piece = std::min(size - filled, m_LoopEnd - m_ReadPosition);
            uint32_t got = ReadData(m_Staging + filled, piece);
            filled += got;
            m_ReadPosition += got;
            m_Available += got;
            m_PendingReal += got;
            if (got < piece) {
                CutData(filled);
                return;
            }
            if (m_ReadPosition >= m_LoopEnd) m_ReadPosition = static_cast<uint32_t>(m_LoopStart);
        }
    } else {
        // The last real bytes are read once, in state 0. Afterwards each block is pure silence,
        // which covers the time until the cursor reaches the end.
        if (m_EndState == 0) {
            uint32_t got = ReadData(m_Staging, remaining);
            m_PendingReal += got;
            m_EndState = 1;
            FillSilence(m_Staging + got, size - got);
            if (got < remaining) m_DataCut = true;
        } else {
            FillSilence(m_Staging, size);
        }
        m_Available = size;
        m_ReadPosition = m_LoopEnd;
    }
}

// Copies length bytes from staging to the ring and answers the offset in destination where the
// real data ended, or -1 when it did not end in this call.
int32_t CWaveSoundThread::Fill(uint8_t* destination, uint32_t length) {
    int32_t result = -1;
    uint32_t delivered = 0;
    auto deliver = [&](uint32_t n) {
        std::memcpy(destination + delivered, m_Staging + m_ConsumeOffset, n);
        m_ConsumeOffset += n;
        m_Available -= n;
        // m_PendingReal counts the real bytes still in staging, without the silence behind them.
        // With 1000 delivered, 300 pending and n of 4096, the end is at 1300. State 2 keeps it
        // from being reported twice.
        if (m_EndState == 1 && m_PendingReal <= n) {
            result = static_cast<int32_t>(delivered + m_PendingReal);
            m_PendingReal = 0;
            m_EndState = 2;
        } else if (m_PendingReal > 0) {
            m_PendingReal -= std::min(m_PendingReal, n);
        }
        delivered += n;
    };
    if (!m_Staging || m_StagingSize == 0) {
        FillSilence(destination, length);
        return -1;
    }
    // What the last call left goes first. If that does not fill the destination, staging is empty
    // and RefillStaging may overwrite it.
    deliver(std::min(length, m_Available));
    while (delivered < length) {
        RefillStaging();
        // RefillStaging leaves a full block, real or silent, so its whole size can be delivered.
        deliver(std::min(length - delivered, m_StagingSize));
    }
    return result;
}

int CWaveSoundThread::Restore() {
    if (!m_Buffer || !m_Buffer->Restore()) return Failed(4);
    return 1;
}

void CWaveSoundThread::Poll() {
    if (!m_Buffer) return;
    uint32_t status = m_Buffer->GetStatus();
    if (!(status & kStatusPlaying)) return;
    if ((status & plat::audio::kStatusBufferLost) && !Restore()) return;
    uint32_t play = 0, write = 0;
    if (!m_Buffer->GetCurrentPosition(&play, &write)) return;

    const uint32_t g = SegmentSize();
    const uint32_t bufferSize = kSegments * g;
    if (m_EndKnown == 1) {
        const uint32_t last = m_LastPlayCursor;
        const uint32_t end = m_EndOffset;
        // A play cursor below the last one has come round the ring. In a ring of 4000, moving from
        // 3800 to 200 passes an end at 3900 by the first test and one at 100 by the second.
        // Without a wrap, the end must lie between the two positions.
        bool passed = play < last ? ((last <= end && end < bufferSize) || play >= end) : (last <= end && end <= play);
        if (passed) {
            StopNow();
            return;
        }
    }
    m_LastPlayCursor = play;

    // With the write cursor in segment 0 this gives 3, the segment Prefill left, so nothing is
    // due. Once the cursor enters segment 1 the values differ and segment 3 is filled. A tick
    // refills at most one segment.
    if (m_NextSegment != ((write / g) + 3) % kSegments) {
        void* part1 = nullptr;
        void* part2 = nullptr;
        uint32_t bytes1 = 0, bytes2 = 0;
        if (m_Buffer->Lock(m_NextSegment * g, g, &part1, &bytes1, &part2, &bytes2)) {
            int32_t end = Fill(static_cast<uint8_t*>(part1), bytes1);
            if (end >= 0 && !m_EndKnown) {
                m_EndKnown = 1;
                // An end exactly at the close of the ring becomes 0, since the test above accepts
                // only offsets inside it.
                m_EndOffset = (m_NextSegment * g + static_cast<uint32_t>(end)) % bufferSize;
            }
            m_Buffer->Unlock(part1, bytes1, part2, bytes2);
            m_NextSegment = (m_NextSegment + 1) % kSegments;
        } else {
            // m_NextSegment stays as it is, so the next tick tries the same segment again.
            m_Error = 7;
        }
    }
    FadeStep();
}

// One step of the fade; callers hold m_Lock. State 1 rises and state 2 falls, and only a fall can
// stop the sound at its end.
void CWaveSoundThread::FadeStep() {
    if (m_FadeState == 0) return;
    if (m_FadeState == 1) {
        m_FadeCurrent += m_FadeStep;
        if (m_FadeCurrent >= m_FadeTarget) {
            m_FadeCurrent = m_FadeTarget;
            m_FadeState = 0;
        }
    } else {
        m_FadeCurrent -= m_FadeStep;
        if (m_FadeCurrent <= m_FadeTarget) {
            m_FadeCurrent = m_FadeTarget;
            m_FadeState = 0;
            if (m_StopAfterFade == 1) StopNow();
        }
    }
    // Set to the target from the first step on, so GetVolume answers the target during a fade, and
    // a sound started after an interrupted fade begins there.
    m_Volume = m_FadeTarget;
    if (m_Buffer) m_Buffer->SetVolume(m_FadeCurrent);
}

void CWaveSoundThread::FillSilence(uint8_t* destination, uint32_t length) {
    // 8-bit PCM is unsigned with its midpoint at 0x80; wider samples are signed and rest at 0.
    std::memset(destination, m_Format.bitsPerSample == 8 ? 0x80 : 0, length);
}
