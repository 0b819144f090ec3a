// Reads the PCM of a RIFF/WAVE file for the Ogg writer's command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oggtool {

// The PCM of a RIFF/WAVE file (8- or 16-bit), as 16-bit samples.
struct WaveInput {
    uint16_t channels = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;  // interleaved frames
};

// Reads the format and data chunks; false, with what is wrong in *error, for anything
// that is not uncompressed 8- or 16-bit PCM whose chunks lie inside the file.
bool ReadWave(const std::vector<uint8_t>& file, WaveInput& out, std::string* error);

}  // namespace oggtool
