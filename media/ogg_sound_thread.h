// The voice stream: the PCM stream's looping buffer of four one-second segments, its
// prefill, start, volume, fades and stop, with the Ogg Vorbis decoder as its data
// source. The decoder writes one second of samples at a time into the stream's output
// block (its staging block); a loop is played by decoding the member again from its
// beginning and skipping to the loop start.
//
// Both blocks come from the sound memory pool when the stream is created: a 1 MiB work
// block for the decoder and one second of the stream's format, so nothing is allocated
// while a voice plays beyond libvorbis's own state.
#pragma once

#include <cstdint>

#include "media/ogg_decode_base.h"
#include "media/wave_sound_thread.h"

class COggSoundThread : public CWaveSoundThread {
public:
    static constexpr uint32_t kWorkSize = 1048576;

    COggSoundThread() = default;
    ~COggSoundThread() override;

    // Takes the work and output blocks from the pool, makes the decoder, the buffer and
    // the stream thread. `extraFlags` is added to the buffer's flags (the channels pass
    // 0): the stream sizes its blocks itself.
    int Create(const WAVEFORMATEX& format, uint32_t extraFlags) override;
    int Close() override;
    // As AttachOgg.
    int Open(const plat::File& handle, uint32_t memberPosition, uint32_t memberSize) override;
    // Writes decoded samples; past the end of a voice that plays once, silence. Answers
    // the offset in `destination` at which the data ended during this call, or -1.
    int32_t Fill(uint8_t* destination, uint32_t length) override;
    int StopNow() override;
    // Attaches the Ogg Vorbis member of `size` bytes at `position` of the file behind
    // `handle` (the stream keeps a duplicate): opens it in the decoder, measures it and
    // takes its loop comments. A member that cannot be decoded plays nothing.
    virtual int AttachOgg(const plat::File& handle, uint32_t position, uint32_t size);

    // The decoded length of the attached member in bytes.
    uint32_t GetDecodedLength() const { return m_DecodedLength; }

protected:
    // The decoder's next block into the output block; false when it fails or has no
    // more samples to give.
    bool ReadBlock();
    // Back to the member's beginning, then on to the loop start.
    bool RewindToLoopStart();
    // The data has ended `delivered` bytes into `destination`: the rest is silence.
    // `cut`: it ended before its length, so the loop is dropped and the stream stops
    // once what was delivered has played.
    int32_t EndData(uint8_t* destination, uint32_t length, uint32_t delivered, bool cut);

    uint8_t* m_WorkBlock = nullptr;
    uint32_t m_WorkSize = kWorkSize;
    uint32_t m_DecodedLength = 0;
    COggDecodeUser* m_Decoder = nullptr;
};
