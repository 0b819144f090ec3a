// Writes movies as the game's movie archive holds them: MPEG-1 system streams with
// MPEG-1 video and, when asked, an MPEG-1 layer II tone, optionally behind a "VSD1"
// header. Every frame is one flat colour that codes its index, so that a test can tell
// which frame it sees after the lossy round trip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace movtool {

struct MovieRecipe {
    int width = 640;
    int height = 480;
    int frames = 30;
    int fps = 30;              // 24, 25, 30, 50 or 60
    double toneHz = 0;         // 0: no sound
    double toneVolume = 0.5;   // fraction of full scale
    // Lays a moving pattern of gradients and grain over the colour, so that the frames
    // cost what a real movie's do to decode (for benchmarks; the colours no longer
    // code the indexes).
    bool detail = false;
    // The colour of frame i codes index firstIndex + i, so that two movies can be told
    // apart on screen.
    int firstIndex = 0;
};

// The system stream; false, with what is wrong in *error, for a recipe the encoders refuse.
bool BuildMovie(const MovieRecipe& recipe, std::vector<uint8_t>& out, std::string* error);

// "VSD1", the u32 length L, L header bytes, then the stream.
std::vector<uint8_t> WrapVsd1(const std::vector<uint8_t>& stream, uint32_t headerLength);

// The colour (0xRRGGBB) of frame `index`: its index in base 6, one digit per channel,
// red the lowest, at levels 43 apart; indexes repeat after 216.
uint32_t FrameColour(int index);
// The index (0..215) whose colour is nearest to 0xRRGGBB, or -1 when a channel lies
// further than half a level from every level.
int FrameIndexOf(uint32_t rgb);

}  // namespace movtool
