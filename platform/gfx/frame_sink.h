// The headless end of presentation: while enabled, every frame the device presents is
// kept here as well, for tests to read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace plat::gfx::frame_sink {

struct Frame {
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first, width × height
    int width = 0;
    int height = 0;
    plat::Rect dest;       // where it goes in the window's client area
    bool mainThread = false;  // presented by the main thread
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

void Enable();
void Disable();
bool Enabled();
// Keeps a copy of a presented frame (when enabled).
void Keep(const uint32_t* pixels, int width, int height, int pitchBytes, const plat::Rect& dest);
// The frames kept so far, oldest first; the sink is emptied.
std::vector<Frame> Take();
// Pixels of a taken frame that its reader is done with: the next frames are copied into
// them rather than into fresh memory, which at a frame a vsync costs more than the copy.
void Recycle(std::vector<uint32_t>&& pixels);
size_t Count();

}  // namespace plat::gfx::frame_sink
