// Writes RIFF/WAVE files as the game's sound archives hold them: a format chunk, the
// sample data and, when asked, a sampler chunk whose first loop the game plays. Tests
// also ask for unknown chunks, odd sizes and chunk orders to try the reader with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavtool {

struct Chunk {
    std::string id;  // four characters
    std::vector<uint8_t> body;
};

struct WaveRecipe {
    uint16_t channels = 2;
    uint16_t bits = 16;
    uint32_t rate = 44100;
    std::vector<uint8_t> data;  // the sample bytes, as they go into the "data" chunk
    // A "smpl" chunk: with `loops` = 0 it holds no loop record; else its first record
    // loops frames [loopStart, loopEnd) and the others repeat it.
    bool sampler = false;
    uint32_t loops = 1;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    bool samplerFirst = false;  // the sampler chunk before the data instead of after it
    std::vector<Chunk> chunksBeforeData;
    std::vector<Chunk> chunksAfterData;
};

// The whole file. Odd chunk sizes get their pad byte.
std::vector<uint8_t> BuildWave(const WaveRecipe& recipe);

// Sample data: `frames` frames whose every sample is the frame's index as a 16-bit value
// (wrapping), the right channel negated, so that a test can tell which frame it hears.
std::vector<uint8_t> IndexRamp(uint32_t frames, uint16_t channels);

// A melody: one note after another, each `noteSeconds` long with a soft start and end so
// that no note clicks; a frequency of 0 is a rest. Amplitude is 0..1 of full scale.
std::vector<uint8_t> Melody(const std::vector<double>& frequencies, double noteSeconds, uint16_t channels,
                            uint16_t bits, uint32_t rate, double amplitude);

}  // namespace wavtool
