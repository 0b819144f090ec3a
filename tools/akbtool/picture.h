// A picture in memory as the AKB tool handles it.
#pragma once

#include <cstdint>
#include <vector>

namespace akbtool {

struct Picture {
    int width = 0;
    int height = 0;
    // 0xAARRGGBB (bytes blue, green, red, alpha in memory), top row first.
    std::vector<uint32_t> pixels;

    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace akbtool
