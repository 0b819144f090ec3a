/*
 * Builds wave files from the inside out: each chunk's body is finished before its header is
 * written, so sizes are known and none has to be patched afterwards. The chunks gather in one
 * body, which the outer header then wraps. The two signal generators return raw sample bytes that
 * can serve as the recipe's data, provided their channels, bits and rate match those of the
 * recipe.
 */
#include "tools/wavtool/wave_writer.h"

#include <algorithm>
#include <cmath>

namespace wavtool {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The identifier is padded with spaces or cut to four characters, so "ab" is stored as "ab" and
// two spaces. The size field leaves out the pad byte: a 3-byte body records 3 but occupies 4.
void PutChunk(std::vector<uint8_t>& out, const std::string& id, const std::vector<uint8_t>& body) {
    std::string four = (id + "    ").substr(0, 4);
    out.insert(out.end(), four.begin(), four.end());
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
}

std::vector<uint8_t> SamplerBody(const WaveRecipe& recipe) {
    std::vector<uint8_t> body;
    Put32(body, 0);                                  // manufacturer
    Put32(body, 0);                                  // product
    // Integer division drops the fraction, so 44100 gives 22675. The rate must not be zero.
    Put32(body, 1000000000u / recipe.rate);            // sample period in nanoseconds
    Put32(body, 60);                                 // MIDI unity note
    Put32(body, 0);                                  // pitch fraction
    Put32(body, 0);                                  // SMPTE format
    Put32(body, 0);                                  // SMPTE offset
    // This count must agree with the records written below. The header takes 36 bytes and each
    // record 24, so one loop makes a 60-byte body.
    Put32(body, recipe.loops);                         // number of loops
    Put32(body, 0);                                  // sampler data
    for (uint32_t i = 0; i < recipe.loops; ++i) {
        Put32(body, i);               // identifier
        Put32(body, 0);               // forward loop
        Put32(body, recipe.loopStart);  // first frame
        Put32(body, recipe.loopEnd);    // frame after the last, as the game reads it
        Put32(body, 0);               // fraction
        Put32(body, 0);               // play count: for ever
    }
    return body;
}

}  // namespace

std::vector<uint8_t> BuildWave(const WaveRecipe& recipe) {
    std::vector<uint8_t> body;
    const char wave[] = "WAVE";
    body.insert(body.end(), wave, wave + 4);
    std::vector<uint8_t> fmt;
    // Bytes per frame, also used for the byte rate: 16-bit stereo gives 4, and 176400 bytes per
    // second at 44100.
    const uint16_t align = static_cast<uint16_t>(recipe.channels * recipe.bits / 8);
    Put16(fmt, 1);
    Put16(fmt, recipe.channels);
    Put32(fmt, recipe.rate);
    Put32(fmt, recipe.rate * align);
    Put16(fmt, align);
    Put16(fmt, recipe.bits);
    PutChunk(body, "fmt ", fmt);
    for (const Chunk& c : recipe.chunksBeforeData) PutChunk(body, c.id, c.body);
    if (recipe.sampler && recipe.samplerFirst) PutChunk(body, "smpl", SamplerBody(recipe));
    PutChunk(body, "data", recipe.data);
    if (recipe.sampler && !recipe.samplerFirst) PutChunk(body, "smpl", SamplerBody(recipe));
    for (const Chunk& c : recipe.chunksAfterData) PutChunk(body, c.id, c.body);

    std::vector<uint8_t> file;
    const char riff[] = "RIFF";
    file.insert(file.end(), riff, riff + 4);
    // Counts "WAVE" and every chunk with its padding, but not the 8 bytes of "RIFF" and this
    // field.
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> IndexRamp(uint32_t frames, uint16_t channels) {
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(frames) * channels * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        uint16_t v = static_cast<uint16_t>(i);
        Put16(data, v);
        // Frame 1 holds 1 and -1. Frame 32768 holds -32768 on both sides, since its negation wraps
        // back to itself.
        if (channels == 2) Put16(data, static_cast<uint16_t>(-static_cast<int16_t>(v)));
    }
    return data;
}

std::vector<uint8_t> Melody(const std::vector<double>& frequencies, double noteSeconds, uint16_t channels,
                            uint16_t bits, uint32_t rate, double amplitude) {
    const uint32_t noteFrames = static_cast<uint32_t>(std::lround(noteSeconds * rate));
    // An eighth of the note, capped at a hundredth of a second: 0.25 s at 44100 is 11025 frames,
    // an eighth is 1378, so the ramp is 441. The minimum of 1 keeps the envelope's divisions valid
    // for very short notes.
    const uint32_t ramp = std::max<uint32_t>(1, std::min<uint32_t>(noteFrames / 8, rate / 100));
    const double kPi = 3.14159265358979323846;
    std::vector<uint8_t> data;
    for (double f : frequencies) {
        for (uint32_t i = 0; i < noteFrames; ++i) {
            // The smallest term wins: the first frame is silent, the middle is 1, and the last
            // frame falls to 1 / ramp.
            double envelope = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(noteFrames - i) / ramp});
            // The sine restarts at phase zero with each note; the faded ends hide the break.
            double s = f > 0 ? amplitude * envelope * std::sin(2 * kPi * f * i / rate) : 0.0;
            for (uint16_t c = 0; c < channels; ++c) {
                // 8-bit output is unsigned around 128, running from 1 to 255 at full scale, while
                // 16-bit is signed, from -32767 to 32767. An amplitude above 1 would leave these
                // ranges.
                if (bits == 8)
                    data.push_back(static_cast<uint8_t>(std::lround(128 + 127 * s)));
                else
                    Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767 * s))));
            }
        }
    }
    return data;
}

}  // namespace wavtool
