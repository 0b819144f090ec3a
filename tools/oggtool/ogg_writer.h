// Writes Ogg Vorbis files as the game's voice archive holds them, through libvorbisenc,
// with the loop comments "SampleStart=" and "SampleEnd=" that the game's decoder reads.
// Tests also ask for streams the encoder never makes: a last page without the
// end-of-stream flag, a last granule position rewritten, the setup header left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oggtool {

struct OggRecipe {
    uint16_t channels = 1;
    uint32_t rate = 44100;
    float quality = 0.3f;          // libvorbisenc's quality, -0.1 to 1
    std::vector<int16_t> samples;  // interleaved frames
    std::vector<std::string> comments;  // "KEY=value" each, stored as given
    uint32_t serial = 1;
    // The last page carries the end-of-stream flag, as every finished stream does.
    bool flagLastPage = true;
    // When set, the last page's granule position is replaced by `lastGranule`.
    bool rewriteLastGranule = false;
    int64_t lastGranule = -1;
    // 3: a whole stream. 2: the identification and comment headers only, no setup header
    // and no audio.
    int headerPackets = 3;
};

// The comments of a loop over frames [start, end).
std::vector<std::string> LoopComments(uint32_t start, uint32_t end);

// The whole file. False, with what went wrong in *error, when the encoder refuses the
// channels, rate or quality.
bool EncodeOgg(const OggRecipe& recipe, std::vector<uint8_t>& out, std::string* error);

}  // namespace oggtool
