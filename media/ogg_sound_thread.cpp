#include "media/ogg_sound_thread.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

COggSoundThread::~COggSoundThread() { COggSoundThread::Close(); }

int COggSoundThread::Create(const WAVEFORMATEX& format, uint32_t extraFlags) {
    if (m_WorkBlock || m_Buffer) return 1;
    // Both blocks or neither: a stream that cannot have them gives back what it took.
    auto giveBack = [this](int32_t code) {
        if (m_WorkBlock) DecommitSoundMemory(m_WorkBlock);
        if (m_StagingBlock) DecommitSoundMemory(m_StagingBlock);
        m_WorkBlock = nullptr;
        m_StagingBlock = nullptr;
        m_Staging = nullptr;
        m_StagingBlockSize = m_StagingSize = 0;
        return Failed(code);
    };
    m_WorkBlock = static_cast<uint8_t*>(CommitSoundMemory(kWorkSize));
    if (!m_WorkBlock) return giveBack(34);
    m_WorkSize = kWorkSize;
    const uint32_t outputSize = format.avgBytesPerSec;
    m_StagingBlock = CommitSoundMemory(outputSize);
    if (!m_StagingBlock) return giveBack(34);
    m_StagingBlockSize = m_StagingSize = outputSize;
    m_Staging = static_cast<uint8_t*>(m_StagingBlock);

    m_Decoder = new (std::nothrow) COggDecodeUser;
    if (!m_Decoder) return giveBack(38);
    if (!m_Decoder->Init(format, m_WorkBlock, m_WorkSize, m_Staging, outputSize)) {
        delete m_Decoder;
        m_Decoder = nullptr;
        return giveBack(39);
    }

    WAVEFORMATEX pcm = format;
    pcm.formatTag = plat::audio::kFormatPcm;
    pcm.extraSize = 0;
    if (!CreateBuffer(pcm, kStreamBufferFlags + extraFlags)) {
        int32_t code = m_Error;
        Close();
        return Failed(code);
    }
    m_QuitEvent.Create(true, false);
    if (!StartThread()) {
        Close();
        return Failed(36);
    }
    m_Error = 0;
    return 1;
}

int COggSoundThread::Close() {
    CWaveSoundThread::Close();
    // The threads have ended: nothing decodes any more.
    delete m_Decoder;
    m_Decoder = nullptr;
    if (m_WorkBlock) {
        DecommitSoundMemory(m_WorkBlock);
        m_WorkBlock = nullptr;
    }
    return 1;
}

int COggSoundThread::Open(const plat::File& handle, uint32_t memberPosition, uint32_t memberSize) {
    return AttachOgg(handle, memberPosition, memberSize);
}

int COggSoundThread::AttachOgg(const plat::File& handle, uint32_t position, uint32_t size) {
    if (!m_Buffer) return Failed(2);
    // The decoder is only ever used under the stream's lock: a notification of the voice
    // before, still waiting for the lock, must not reset it while it opens this one.
    CCriticalSectionLock lock(&m_Lock);
    StopNow();
    m_DataStart = position;
    plat::File duplicate = handle.Duplicate();
    if (!duplicate.IsOpen()) return Failed(17);
    m_File.SetHandle(std::move(duplicate));
    // Both loop points are preset for every voice, so that a voice never takes the loop
    // of the one before it.
    m_Loop = WAVE_LOOP{};
    m_Loop.start = 0xFFFFFFFFu;
    m_LoopStart = -1;
    if (!m_Decoder || !m_Decoder->Open(&m_File, size, position, &m_Loop)) {
        m_File.Close();
        return Failed(40);
    }
    m_DecodedLength = m_Decoder->GetLength();
    m_DataStart = m_Decoder->Tell();
    m_ReadPosition = 0;
    m_LoopEnd = m_DecodedLength;
    // The decoder gives a loop only when it lies inside the member; in bytes it must also
    // fit the stream's counters.
    const uint64_t align = m_Format.blockAlign;
    if (m_Loop.start != 0xFFFFFFFFu && m_Loop.start * align <= INT32_MAX && m_Loop.end * align <= UINT32_MAX) {
        m_LoopStart = static_cast<int32_t>(m_Loop.start * align);
        m_LoopEnd = static_cast<uint32_t>(m_Loop.end * align);
    }
    m_Available = 0;
    m_ConsumeOffset = 0;
    m_PendingReal = 0;
    m_EndState = 0;
    m_DataCut = false;
    m_Error = 0;
    return 1;
}

bool COggSoundThread::ReadBlock() {
    m_ConsumeOffset = 0;
    m_Available = 0;
    int32_t state = 0;
    uint32_t bytes = 0;
    // A block of silence only means that the member's samples have all been given: a
    // member whose last granule position claims more than it holds ends there, rather
    // than playing silence up to the length it claims.
    if (!m_Decoder->Read(&state, &bytes) || bytes == 0 || state == COggDecodeBase::STATE_SILENCE) return false;
    m_Available = std::min(bytes, m_StagingSize);
    return true;
}

bool COggSoundThread::RewindToLoopStart() {
    m_Decoder->Reset();
    if (!m_Decoder->Open(nullptr, 0, 0, nullptr)) return false;
    m_ReadPosition = 0;
    m_Available = 0;
    m_ConsumeOffset = 0;
    const uint32_t start = static_cast<uint32_t>(m_LoopStart);
    if (start > 0) {
        // Decoded blocks before the one that holds the loop start are skipped.
        for (;;) {
            if (!ReadBlock()) return false;
            if (m_ReadPosition + m_Available > start) break;
            m_ReadPosition += m_Available;
        }
        m_ConsumeOffset = start - m_ReadPosition;
        m_Available -= m_ConsumeOffset;
    }
    m_ReadPosition = start;
    return true;
}

int32_t COggSoundThread::EndData(uint8_t* destination, uint32_t length, uint32_t delivered, bool cut) {
    FillSilence(destination + delivered, length - delivered);
    m_EndState = 1;
    if (cut) {
        m_DataCut = true;
        m_LoopStart = -1;
        m_LoopEnd = m_ReadPosition;
    }
    return static_cast<int32_t>(delivered);
}

int32_t COggSoundThread::Fill(uint8_t* destination, uint32_t length) {
    // Once the data has ended (or the decoder failed), only silence follows.
    if (!m_Staging || !m_Decoder || m_EndState != 0) {
        FillSilence(destination, length);
        return -1;
    }
    uint32_t delivered = 0;
    for (;;) {
        uint32_t remaining = m_LoopEnd > m_ReadPosition ? m_LoopEnd - m_ReadPosition : 0;
        uint32_t n = std::min({m_Available, length - delivered, remaining});
        std::memcpy(destination + delivered, m_Staging + m_ConsumeOffset, n);
        m_Available -= n;
        m_ConsumeOffset += n;
        m_ReadPosition += n;
        delivered += n;
        remaining -= n;
        if (delivered == length) return -1;
        if (remaining > 0) {
            // The decoder fails, or has nothing left before the length it measured.
            if (!ReadBlock()) return EndData(destination, length, delivered, true);
        } else if (m_LoopStart < 0) {
            return EndData(destination, length, delivered, false);
        } else if (!RewindToLoopStart()) {
            return EndData(destination, length, delivered, true);
        }
    }
}

int COggSoundThread::StopNow() {
    int result = CWaveSoundThread::StopNow();
    if (m_Decoder) m_Decoder->Reset();
    if (result) m_Error = 0;
    return result;
}
