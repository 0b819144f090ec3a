// Voices for the decoder tests: made by the Ogg writer, packed into a voice archive
// behind another member, and opened as the voice channel opens them (the member's
// position and size, and a duplicate of the archive's file handle).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file.h"
#include "core/file.h"
#include "media/ogg_decode_base.h"
#include "tests/support/temp_dir.h"
#include "tools/oggtool/ogg_writer.h"
#include "tools/oggtool/voice_signal.h"

namespace ogg_testing {

// The file of `recipe`, or a failure of the test.
std::vector<uint8_t> Encode(const oggtool::OggRecipe& recipe);
// A voice of `frames` frames (oggtool::VoiceSamples).
oggtool::OggRecipe VoiceRecipe(uint32_t frames, uint16_t channels = 1);

// libvorbisfile's float output put through the decoder's rule: trunc(s × 32768) clamped
// to 16 bits, or trunc(s × 128) clamped and offset by 128 for 8 bits; interleaved.
// *frames gets the stream's length in frames as libvorbisfile counts it.
std::vector<uint8_t> ReferenceDecode(const std::vector<uint8_t>& file, uint16_t bitsPerSample, int64_t* frames);

// A voice archive holding `member` as "VOICE.OGG" after a member of other bytes.
class VoiceArchive {
public:
    explicit VoiceArchive(const std::vector<uint8_t>& member);

    CFile* File() { return &file_; }  // the stream's duplicate of the archive handle
    uint32_t Position() const { return position_; }
    uint32_t Size() const { return size_; }

private:
    testing_support::TempDir dir_;
    CArchiveFile archive_;
    CFile file_;
    uint32_t position_ = 0;
    uint32_t size_ = 0;
};

// What a stream gets from the decoder's Read: the bytes of each call and the state after it.
struct ReadLog {
    std::vector<uint8_t> bytes;     // every delivered byte, in order
    std::vector<uint32_t> sizes;    // bytes of each call
    std::vector<int32_t> states;    // state after each call
    bool failed = false;
};

// A decoder with blocks of its own, as a voice stream gives them: a 1 MiB work block and
// one second of the format as the output block, unless told otherwise.
class TestDecoder {
public:
    explicit TestDecoder(uint16_t bitsPerSample = 16, uint32_t avgBytesPerSec = 88200, uint32_t workSize = 1u << 20,
                         uint32_t outputSize = 0);

    COggDecodeUser& operator*() { return decoder_; }
    COggDecodeUser* operator->() { return &decoder_; }
    const uint8_t* Output() const { return output_.data(); }

    // Calls Read until it delivers silence only (state 3) or fails; at most `maxCalls`.
    ReadLog ReadToSilence(int maxCalls = 1000);

private:
    std::vector<uint8_t> work_;
    std::vector<uint8_t> output_;
    COggDecodeUser decoder_;
};

}  // namespace ogg_testing
