/*
 * Walks the chunks of a wave file held in memory, noting the format and where the sample bytes
 * lie. Conversion to 16 bits waits until the walk ends, so the two chunks may come in either
 * order, and a repeated one replaces the earlier. A refusal can leave channels and rate already
 * written to the result.
 */
#include "tools/oggtool/wave_input.h"

#include <cstring>

namespace oggtool {
namespace {

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool Refuse(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

bool ReadWave(const std::vector<uint8_t>& file, WaveInput& out, std::string* error) {
    const uint8_t* bytes = file.data();
    const size_t size = file.size();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return Refuse(error, "not a RIFF/WAVE file");
    uint16_t tag = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const uint8_t* chunk = bytes + at;
        size_t chunkSize = U32(chunk + 4);
        // The loop condition keeps this subtraction from wrapping, and comparing with the
        // remainder avoids overflowing a sum.
        if (chunkSize > size - at - 8) return Refuse(error, "a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16) return Refuse(error, "the format chunk is too short");
            tag = U16(chunk + 8);
            out.channels = U16(chunk + 10);
            out.rate = U32(chunk + 12);
            bits = U16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = chunkSize;
        }
        // Chunks start at even offsets: a 5-byte body advances by 14. A missing pad after the last
        // chunk merely ends the loop.
        at += 8 + chunkSize + (chunkSize & 1);
    }
    if (tag != 1 || (bits != 8 && bits != 16) || out.channels == 0)
        return Refuse(error, "not 8- or 16-bit PCM (or no format chunk)");
    if (!data) return Refuse(error, "no data chunk");
    const size_t sampleBytes = bits / 8;
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
    const size_t frames = dataSize / (sampleBytes * out.channels);
    out.samples.resize(frames * out.channels);
    // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512.
    for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = bits == 8 ? static_cast<int16_t>((data[i] - 128) * 256)
                                   : static_cast<int16_t>(U16(data + 2 * i));
    return true;
}

}  // namespace oggtool
