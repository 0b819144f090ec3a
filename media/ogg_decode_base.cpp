#include "media/ogg_decode_base.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "core/str_util.h"
#include "core/xml_document.h"
#include "platform/message_box.h"
#include "platform/win_defs.h"

namespace {

const char kSyncWroteError[] = "return error [ ogg_sync_wrote() ]";
const char kPageOutError[] = "return error [ ogg_sync_pageout() ]";
const char kStreamInitError[] = "return error [ ogg_stream_init() ]";
const char kPageInError[] = "return error [ ogg_stream_pagein() ]";
const char kPacketOutError[] = "return error [ ogg_stream_packetout() ]";
const char kHeaderInError[] = "return error [ vorbis_synthesis_headerin() ]";
const char kBadFileError[] = "データの構築に失敗しました。ファイルが不正です";
const char kNoMemoryError[] = "作業用メモリの確保に失敗しました。";
const char kErrorCaption[] = "エラー";

const char kLoopStartKey[] = "SampleStart=";
const char kLoopEndKey[] = "SampleEnd=";

// trunc(s × 32768) clamped to 16 bits; a sample that is not a number is silence.
inline int16_t ToSample16(float s) {
    float x = s * 32768.0f;
    if (x >= 32767.0f) return 32767;
    if (x <= -32768.0f) return -32768;
    if (!(x == x)) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(x));
}

// trunc(s × 128) clamped to -128..127, stored with 128 added as unsigned 8-bit PCM.
inline uint8_t ToSample8(float s) {
    float x = s * 128.0f;
    int32_t v;
    if (x >= 127.0f)
        v = 127;
    else if (x <= -128.0f)
        v = -128;
    else if (!(x == x))
        v = 0;
    else
        v = static_cast<int32_t>(x);
    return static_cast<uint8_t>(v + 128);
}

}  // namespace

COggDecodeBase::COggDecodeBase() {
    // The libraries' clear functions accept zeroed state, so Reset is safe before any Open.
    std::memset(&m_Sync, 0, sizeof m_Sync);
    std::memset(&m_Page, 0, sizeof m_Page);
    std::memset(&m_Stream, 0, sizeof m_Stream);
    std::memset(&m_Packet, 0, sizeof m_Packet);
    std::memset(&m_Info, 0, sizeof m_Info);
    std::memset(&m_Comment, 0, sizeof m_Comment);
    std::memset(&m_Dsp, 0, sizeof m_Dsp);
    std::memset(&m_Block, 0, sizeof m_Block);
}

COggDecodeBase::~COggDecodeBase() {
    ClearLibraryState();
    delete m_Source;
    m_Source = nullptr;
    m_WorkBlock = nullptr;
    m_OutputBlock = nullptr;
}

bool COggDecodeBase::Fail(const char* text) {
    plat::PostMessageBox(text, kErrorCaption, MB_TOPMOST | MB_ICONERROR);
    return false;
}

bool COggDecodeBase::Init(const WAVEFORMATEX& format, uint8_t* workBlock, uint32_t workSize, uint8_t* outputBlock,
                          uint32_t outputSize) {
    if (m_Initialised) return true;
    if (!workBlock || workSize == 0 || !outputBlock || outputSize == 0) return Fail(kNoMemoryError);
    m_Source = new (std::nothrow) COggFileUser;
    if (!m_Source) return Fail(kNoMemoryError);
    m_Format = format;
    m_WorkBlock = workBlock;
    m_WorkSize = workSize;
    m_OutputBlock = outputBlock;
    m_OutputSize = outputSize;
    m_Initialised = true;
    return true;
}

void COggDecodeBase::ClearLibraryState() {
    ogg_stream_clear(&m_Stream);
    vorbis_block_clear(&m_Block);
    vorbis_dsp_clear(&m_Dsp);
    vorbis_comment_clear(&m_Comment);
    vorbis_info_clear(&m_Info);
    ogg_sync_clear(&m_Sync);
    m_LastPageTaken = false;
}

void COggDecodeBase::Reset() {
    if (!m_Initialised) return;
    m_Length = 0;
    m_Frames = 0;
    m_State = STATE_NOT_OPEN;
    ClearLibraryState();
}

bool COggDecodeBase::Open(CFile* file, uint32_t size, uint32_t base, WAVE_LOOP* loop) {
    if (!m_Initialised) return false;
    // Whatever a failed or unfinished decoding left goes first, so nothing leaks.
    m_State = STATE_NOT_OPEN;
    ClearLibraryState();
    if (file) {
        m_Source->Init(file, size, base);
        if (!ScanLength()) {
            Reset();
            return false;
        }
    } else if (!m_Source->Rewind()) {
        return false;
    }
    if (!ReadHeaders()) {
        Reset();
        return false;
    }
    // The setup header's own result is not looked at while reading headers; a member
    // without a usable one cannot start the synthesis, and one whose frame would not
    // fit the work block could never be converted.
    if (vorbis_synthesis_init(&m_Dsp, &m_Info) != 0 || FramesToBytes(1) > m_WorkSize) {
        Reset();
        return Fail(kBadFileError);
    }
    vorbis_block_init(&m_Dsp, &m_Block);
    if (file && loop) ReadLoopComments(loop);
    m_OutputUsed = 0;
    m_WorkUsed = 0;
    m_LastPageTaken = false;
    m_State = STATE_DECODING;
    return true;
}

uint32_t COggDecodeBase::Tell() { return m_Source ? m_Source->Tell() : 0; }

uint32_t COggDecodeBase::GetLength() { return m_Length; }

bool COggDecodeBase::Feed() {
    char* buffer = ogg_sync_buffer(&m_Sync, m_ReadSize);
    if (!buffer) return Fail(kSyncWroteError);
    // A read that fails ends the member where it failed.
    m_Source->Read(buffer, m_ReadSize);
    if (ogg_sync_wrote(&m_Sync, m_Source->LastRead()) != 0) return Fail(kSyncWroteError);
    return true;
}

bool COggDecodeBase::ReadHeaders() {
    ogg_sync_init(&m_Sync);
    if (!Feed()) return false;
    if (ogg_sync_pageout(&m_Sync, &m_Page) != 1) return Fail(kPageOutError);
    if (ogg_stream_init(&m_Stream, ogg_page_serialno(&m_Page)) != 0) return Fail(kStreamInitError);
    vorbis_info_init(&m_Info);
    vorbis_comment_init(&m_Comment);
    if (ogg_stream_pagein(&m_Stream, &m_Page) < 0) return Fail(kPageInError);
    if (ogg_stream_packetout(&m_Stream, &m_Packet) != 1) return Fail(kPacketOutError);
    if (vorbis_synthesis_headerin(&m_Info, &m_Comment, &m_Packet) < 0) return Fail(kHeaderInError);

    // The comment and setup headers follow, on as many pages as they need.
    int headers = 0;
    while (headers < 2) {
        int packet = ogg_stream_packetout(&m_Stream, &m_Packet);
        if (packet < 0) return Fail(kPacketOutError);
        if (packet > 0) {
            vorbis_synthesis_headerin(&m_Info, &m_Comment, &m_Packet);
            ++headers;
            continue;
        }
        int page = ogg_sync_pageout(&m_Sync, &m_Page);
        if (page < 0) continue;  // bytes skipped up to the next page
        if (page > 0) {
            if (ogg_stream_pagein(&m_Stream, &m_Page) < 0) return Fail(kPageInError);
            continue;
        }
        if (!Feed()) return false;
        if (m_Source->LastRead() == 0) return Fail(kBadFileError);
    }
    return true;
}

bool COggDecodeBase::ScanLength() {
    if (!ReadHeaders()) return false;
    // Granule position -1 marks a page on which no packet ends; the length is that of
    // the last page that has one.
    int64_t lastGranule = 0;
    for (;;) {
        int packet;
        while ((packet = ogg_stream_packetout(&m_Stream, &m_Packet)) != 0)
            if (packet < 0) return Fail(kPacketOutError);
        int page = ogg_sync_pageout(&m_Sync, &m_Page);
        if (page < 0) continue;
        if (page > 0) {
            if (ogg_stream_pagein(&m_Stream, &m_Page) < 0) return Fail(kPageInError);
            int64_t granule = ogg_page_granulepos(&m_Page);
            if (granule >= 0) lastGranule = granule;
            if (ogg_page_eos(&m_Page)) break;
            continue;
        }
        if (!Feed()) return false;
        if (m_Source->LastRead() == 0) break;
    }
    // The length is a 32-bit byte count: a larger granule stops at the last whole frame.
    uint64_t frameBytes = FramesToBytes(1);
    uint64_t frames = std::min<uint64_t>(static_cast<uint64_t>(lastGranule),
                                         std::numeric_limits<uint32_t>::max() / frameBytes);
    Reset();
    m_Frames = static_cast<uint32_t>(frames);
    m_Length = static_cast<uint32_t>(frames * frameBytes);
    return m_Source->Rewind();
}

bool COggDecodeBase::Deliver(uint32_t* bytes) {
    *bytes = m_OutputUsed;
    m_OutputUsed = 0;
    return true;
}

bool COggDecodeBase::DecodeChunk(uint32_t* bytes) {
    *bytes = 0;
    // Converted samples go to the work block and on to the output block at once, and
    // the block is handed out as soon as it is full; samples the synthesis holds and
    // packets of pages already taken are used up before the next page. So no decoded
    // frame is ever dropped, whatever the sizes of pages and blocks.
    for (;;) {
        Drain();
        if (m_OutputUsed == m_OutputSize) return Deliver(bytes);

        float** pcm = nullptr;
        int available = vorbis_synthesis_pcmout(&m_Dsp, &pcm);
        if (available > 0) {
            // The work block is empty here (the output block had room), and Open made
            // sure that it holds a frame.
            uint32_t frames = std::min<uint32_t>(available, BytesToFrames(m_WorkSize - m_WorkUsed));
            uint32_t written = 0;
            if (m_Format.bitsPerSample == 8)
                ConvertTo8(pcm, frames, m_WorkBlock + m_WorkUsed, &written);
            else
                ConvertTo16(pcm, frames, m_WorkBlock + m_WorkUsed, &written);
            m_WorkUsed += written;
            vorbis_synthesis_read(&m_Dsp, static_cast<int>(frames));
            continue;
        }

        int packet = ogg_stream_packetout(&m_Stream, &m_Packet);
        if (packet > 0) {
            if (vorbis_synthesis(&m_Block, &m_Packet) == 0) vorbis_synthesis_blockin(&m_Dsp, &m_Block);
            continue;
        }
        if (packet < 0) continue;  // a gap in the data: decoding goes on after it

        bool ended = m_LastPageTaken;
        if (!ended) {
            int page = ogg_sync_pageout(&m_Sync, &m_Page);
            if (page < 0) continue;
            if (page > 0) {
                if (ogg_stream_pagein(&m_Stream, &m_Page) < 0) return Fail(kPageInError);
                if (ogg_page_eos(&m_Page)) m_LastPageTaken = true;
                continue;
            }
            if (!Feed()) return false;
            ended = m_Source->LastRead() == 0;
        }
        if (ended) {
            m_State = m_WorkUsed > 0 ? STATE_FILE_ENDED : STATE_DELIVERED;
            return Deliver(bytes);
        }
    }
}

void COggDecodeBase::Drain() {
    uint32_t n = std::min(m_OutputSize - m_OutputUsed, m_WorkUsed);
    if (n == 0) return;
    std::memcpy(m_OutputBlock + m_OutputUsed, m_WorkBlock, n);
    m_OutputUsed += n;
    m_WorkUsed -= n;
    if (m_WorkUsed > 0) std::memmove(m_WorkBlock, m_WorkBlock + n, m_WorkUsed);
}

uint32_t COggDecodeBase::BlockBytes() const {
    return m_Format.avgBytesPerSec == 0 ? m_OutputSize : std::min(m_Format.avgBytesPerSec, m_OutputSize);
}

void COggDecodeBase::FlushTail(uint32_t* bytes) {
    const uint32_t block = BlockBytes();
    uint32_t n = 0;
    if (m_WorkUsed > 0) {
        n = std::min(block, m_WorkUsed);
        std::memcpy(m_OutputBlock, m_WorkBlock, n);
        m_WorkUsed -= n;
        if (m_WorkUsed > 0) std::memmove(m_WorkBlock, m_WorkBlock + n, m_WorkUsed);
        if (m_WorkUsed == 0) m_State = STATE_DELIVERED;
    }
    std::memset(m_OutputBlock + n, m_Format.bitsPerSample == 8 ? 0x80 : 0, block - n);
    if (n == 0) m_State = STATE_SILENCE;
    m_OutputUsed = 0;
    *bytes = block;
}

bool COggDecodeBase::Read(int32_t* state, uint32_t* bytes) {
    *state = 0;
    *bytes = 0;
    if (m_State == STATE_NOT_OPEN) {
        *state = m_State;
        return false;
    }
    bool ok = true;
    if (m_State <= STATE_DECODING) {
        if (m_WorkUsed >= m_OutputSize) {
            Drain();
            Deliver(bytes);
        } else {
            ok = DecodeChunk(bytes);
        }
    } else {
        FlushTail(bytes);
    }
    *state = m_State;
    return ok;
}

bool COggDecodeBase::DecodeAll(int32_t* state, uint32_t* bytes) {
    *bytes = 0;
    bool ok = false;
    if (m_State == STATE_DECODING)
        ok = DecodeChunk(bytes);
    else if (m_State > STATE_DECODING)
        ok = true;  // the member has been decoded already
    *state = m_State;
    return ok;
}

uint32_t COggDecodeBase::BytesToFrames(uint32_t bytes) {
    uint32_t channels = m_Info.channels > 0 ? static_cast<uint32_t>(m_Info.channels) : 1;
    return bytes / channels / BytesPerSample();
}

uint32_t COggDecodeBase::FramesToBytes(uint32_t frames) {
    uint32_t channels = m_Info.channels > 0 ? static_cast<uint32_t>(m_Info.channels) : 1;
    return BytesPerSample() * channels * frames;
}

void COggDecodeBase::ConvertTo16(float** samples, uint32_t frames, uint8_t* destination, uint32_t* bytes) {
    const uint32_t channels = static_cast<uint32_t>(m_Info.channels);
    for (uint32_t c = 0; c < channels; ++c) {
        const float* in = samples[c];
        uint8_t* out = destination + c * 2;
        for (uint32_t j = 0; j < frames; ++j, out += channels * 2) {
            uint16_t v = static_cast<uint16_t>(ToSample16(in[j]));
            out[0] = static_cast<uint8_t>(v);
            out[1] = static_cast<uint8_t>(v >> 8);
        }
    }
    *bytes += frames * channels * 2;
}

void COggDecodeBase::ConvertTo8(float** samples, uint32_t frames, uint8_t* destination, uint32_t* bytes) {
    const uint32_t channels = static_cast<uint32_t>(m_Info.channels);
    for (uint32_t c = 0; c < channels; ++c) {
        const float* in = samples[c];
        for (uint32_t j = 0; j < frames; ++j) destination[j * channels + c] = ToSample8(in[j]);
    }
    *bytes += frames * channels;
}

void COggDecodeBase::ReadLoopComments(WAVE_LOOP* loop) {
    // The numbers are read as atol reads them: white space, an optional sign, digits up
    // to the first other byte; beyond 32 bits they saturate, and the check below refuses
    // them.
    bool haveStart = false, haveEnd = false;
    int64_t start = 0, end = 0;
    for (int i = 0; i < m_Comment.comments; ++i) {
        if (!m_Comment.user_comments[i] || m_Comment.comment_lengths[i] < 0) continue;
        std::string text(m_Comment.user_comments[i], static_cast<size_t>(m_Comment.comment_lengths[i]));
        size_t at = FindSjis(text, kLoopStartKey);
        if (at != std::string::npos) {
            start = XmlAtol(text.substr(at + sizeof kLoopStartKey - 1));
            haveStart = true;
        }
        at = FindSjis(text, kLoopEndKey);
        if (at != std::string::npos) {
            end = XmlAtol(text.substr(at + sizeof kLoopEndKey - 1));
            haveEnd = true;
        }
    }
    // A loop that does not lie inside the member would send the stream past its data or
    // back before its start: such a voice plays once instead.
    if (haveStart && haveEnd && start >= 0 && start < end && end <= static_cast<int64_t>(m_Frames)) {
        loop->start = static_cast<uint32_t>(start);
        loop->end = static_cast<uint32_t>(end);
    }
}
