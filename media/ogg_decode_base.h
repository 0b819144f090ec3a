// The Ogg Vorbis decoder of the voice streams. It feeds libogg and libvorbis page by
// page and packet by packet, converts the decoded float samples to interleaved 8- or
// 16-bit PCM (truncated toward zero, clamped) and hands them out in blocks of the
// stream's output size, measures the member's length from its last granule position,
// and reads loop points from the comments "SampleStart=" and "SampleEnd=".
//
// All memory is the stream's: converted samples wait in its work block and are moved
// into its output block, so decoding allocates nothing beyond libvorbis's own state.
// Errors are shown in a box of their own ("エラー") that never waits for the player, and
// the operation answers false.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>

#include "media/direct_sound.h"
#include "media/ogg_file_base.h"
#include "media/wave_chunks.h"

class CFile;

class COggDecodeBase {
public:
    // The decoding state.
    enum : int32_t {
        STATE_NOT_OPEN = -1,
        STATE_DECODING = 0,
        STATE_FILE_ENDED = 1,  // the member has ended; converted bytes remain
        STATE_DELIVERED = 2,   // every decoded byte has been delivered
        STATE_SILENCE = 3,     // a block of silence only was delivered
    };

    COggDecodeBase();
    virtual ~COggDecodeBase();
    COggDecodeBase(const COggDecodeBase&) = delete;
    COggDecodeBase& operator=(const COggDecodeBase&) = delete;

    // Once: the stream's format (of which only the sample size, 8 bits or else 16, and
    // the byte rate count), its work block for converted samples and its output block;
    // creates the byte source.
    virtual bool Init(const WAVEFORMATEX& format, uint8_t* workBlock, uint32_t workSize, uint8_t* outputBlock,
                      uint32_t outputSize);
    // Opens the member of `size` bytes at file position `base` of `file`: measures it,
    // reads its headers and, when its comments name a loop that lies inside it, writes
    // the loop's first frame and the frame after its last to the start and end of
    // *loop (left alone otherwise). Without a file, starts the current member again
    // from its beginning.
    virtual bool Open(CFile* file, uint32_t size, uint32_t base, WAVE_LOOP* loop);
    // Ends decoding and frees the library state.
    virtual void Reset();
    virtual uint32_t Tell();
    // The decoded length of the member in bytes (0 after Reset).
    virtual uint32_t GetLength();
    // Decodes into the output block until it is full or the member ends: the whole member
    // when it fits.
    virtual bool DecodeAll(int32_t* state, uint32_t* bytes);
    // The next block of output: *bytes of the output block, and the state after it. While
    // decoding every block is full; after the member's end the rest comes as whole blocks
    // padded with silence.
    virtual bool Read(int32_t* state, uint32_t* bytes);
    virtual bool ScanLength();
    virtual bool ReadHeaders();
    virtual bool DecodeChunk(uint32_t* bytes);
    virtual void Drain();
    virtual void FlushTail(uint32_t* bytes);
    virtual uint32_t BytesToFrames(uint32_t bytes);
    virtual uint32_t FramesToBytes(uint32_t frames);
    virtual void ConvertTo8(float** samples, uint32_t frames, uint8_t* destination, uint32_t* bytes);
    virtual void ConvertTo16(float** samples, uint32_t frames, uint8_t* destination, uint32_t* bytes);
    virtual void ReadLoopComments(WAVE_LOOP* loop);

    int32_t GetState() const { return m_State; }
    // The member's length in sample frames, from its last granule position.
    uint32_t GetFrames() const { return m_Frames; }

protected:
    uint32_t BytesPerSample() const { return m_Format.bitsPerSample == 8 ? 1u : 2u; }
    // The bytes of one block handed out after the member's end: one second of the format.
    uint32_t BlockBytes() const;
    // Gives the sync layer the next bytes of the member; false on an error (shown).
    bool Feed();
    // Hands the output block out: its used bytes, then it is empty again.
    bool Deliver(uint32_t* bytes);
    // Frees whatever the libraries hold; safe to call in any state.
    void ClearLibraryState();
    // The error box of the decoder; answers false for the caller to return.
    static bool Fail(const char* text);

    bool m_Initialised = false;
    WAVEFORMATEX m_Format{};
    uint32_t m_Length = 0;
    uint32_t m_ReadSize = 4096;
    uint8_t* m_WorkBlock = nullptr;
    uint32_t m_WorkSize = 0;
    uint32_t m_WorkUsed = 0;
    uint8_t* m_OutputBlock = nullptr;
    uint32_t m_OutputSize = 0;
    uint32_t m_OutputUsed = 0;
    int32_t m_State = STATE_NOT_OPEN;
    uint32_t m_Frames = 0;
    // The page that ogg_page_eos marks as the last has been taken.
    bool m_LastPageTaken = false;

    ogg_sync_state m_Sync;
    ogg_page m_Page;
    ogg_stream_state m_Stream;
    ogg_packet m_Packet;
    vorbis_info m_Info;
    vorbis_comment m_Comment;
    vorbis_dsp_state m_Dsp;
    vorbis_block m_Block;

    COggFileUser* m_Source = nullptr;
};

// The decoder the streams create; it adds nothing.
class COggDecodeUser : public COggDecodeBase {};

