/*
 * Builds voices as Ogg bytes and gives two ways to turn them into samples, so that a test can
 * compare the results. One way runs libvorbisfile over the bytes in memory and converts its floats
 * to integers; the other drives the decoder under test call by call and logs what it delivers. The
 * archive helper stores the same bytes as a member on disk and keeps the position, size and handle
 * needed to read them there. A step that goes wrong records a test failure and mostly carries on,
 * so a caller can still get empty or partial data.
 */
#include "tests/media/ogg_fixture.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/path.h"
#include "tools/arctool/arc_writer.h"

namespace ogg_testing {
namespace {

// libvorbisfile reads the file from memory.
struct MemoryFile {
    // Not owned: the vector must outlive the reads.
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemoryFile*>(source);
    // `at` never passes the size, so the subtraction cannot wrap; at the end n is 0, which
    // libvorbisfile takes as end of file.
    size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

int16_t Rule16(float s) {
    float x = s * 32768.0f;
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(x)) return 0;
    return static_cast<int16_t>(std::clamp(std::trunc(x), -32768.0f, 32767.0f));
}

uint8_t Rule8(float s) {
    float x = s * 128.0f;
    if (std::isnan(x)) return 128;
    // The offset is added as int because a negative float cannot be converted to uint8_t: -1.0
    // gives -128 and then 0, while 1.0 gives 128, clamped to 127, and then 255.
    return static_cast<uint8_t>(static_cast<int>(std::clamp(std::trunc(x), -128.0f, 127.0f)) + 128);
}

}  // namespace

oggtool::OggRecipe VoiceRecipe(uint32_t frames, uint16_t channels) {
    oggtool::OggRecipe recipe;
    recipe.channels = channels;
    recipe.samples = oggtool::VoiceSamples(frames, channels);
    return recipe;
}

std::vector<uint8_t> Encode(const oggtool::OggRecipe& recipe) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(oggtool::EncodeOgg(recipe, out, &error)) << error;
    return out;
}

std::vector<uint8_t> ReferenceDecode(const std::vector<uint8_t>& file, uint16_t bitsPerSample, int64_t* frames) {
    MemoryFile source{&file};
    // Without a seek callback the stream is read once, front to back.
    ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    std::vector<uint8_t> out;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) {
        ADD_FAILURE() << "libvorbisfile cannot open the file";
        return out;
    }
    const int channels = ov_info(&vf, -1)->channels;
    int64_t total = 0;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        // Zero is the end and a negative value an error; both keep what was decoded so far.
        if (n <= 0) break;
        total += n;
        for (long j = 0; j < n; ++j)
            for (int c = 0; c < channels; ++c) {
                if (bitsPerSample == 8) {
                    out.push_back(Rule8(pcm[c][j]));
                } else {
                    // Unsigned, so the bytes go out low first: -2 is 0xFFFE and becomes FE FF.
                    uint16_t v = static_cast<uint16_t>(Rule16(pcm[c][j]));
                    out.push_back(static_cast<uint8_t>(v));
                    out.push_back(static_cast<uint8_t>(v >> 8));
                }
            }
    }
    ov_clear(&vf);
    if (frames) *frames = total;
    return out;
}

VoiceArchive::VoiceArchive(const std::vector<uint8_t>& member) {
    std::vector<arctool::Member> members{{"AAA_FIRST.TXT", std::vector<uint8_t>(1000, 'x')}, {"VOICE.OGG", member}};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(arctool::BuildArchive(members, arctool::Packing::Raw, bytes, &error)) << error;
    dir_.Write("voice.arc", bytes);
    EXPECT_EQ(archive_.OpenArchive(dir_.WindowsPath() + "voice.arc", false, true), 1);
    EXPECT_EQ(archive_.OpenFile("VOICE.OGG"), 1);
    // Taken before anything is read, while the archive still stands at the member's start.
    position_ = archive_.Tell();
    size_ = archive_.GetSize();
    file_.SetHandle(archive_.DuplicateHandle());
}

TestDecoder::TestDecoder(uint16_t bitsPerSample, uint32_t avgBytesPerSec, uint32_t workSize, uint32_t outputSize)
    : work_(workSize), output_(outputSize ? outputSize : avgBytesPerSec) {
    // Only the sample size and the byte rate of the format count.
    WAVEFORMATEX format{plat::audio::kFormatPcm, 1, 44100, avgBytesPerSec, 2, bitsPerSample, 0};
    // The decoder gets raw pointers, so neither block may be resized afterwards.
    EXPECT_TRUE(decoder_.Init(format, work_.data(), static_cast<uint32_t>(work_.size()), output_.data(),
                              static_cast<uint32_t>(output_.size())));
}

ReadLog TestDecoder::ReadToSilence(int maxCalls) {
    ReadLog log;
    for (int i = 0; i < maxCalls; ++i) {
        int32_t state = 0;
        uint32_t bytes = 0;
        if (!decoder_.Read(&state, &bytes)) {
            log.failed = true;
            break;
        }
        log.bytes.insert(log.bytes.end(), output_.begin(), output_.begin() + bytes);
        log.sizes.push_back(bytes);
        log.states.push_back(state);
        // Checked after logging, so the silent call is the last entry; running out of calls leaves
        // `failed` false.
        if (state == COggDecodeBase::STATE_SILENCE) break;
    }
    return log;
}

}  // namespace ogg_testing
