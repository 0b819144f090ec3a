// The half-tone stretch: target pixels are the coverage-weighted means of the source
// pixels under them, enlarging and shrinking, in either row order.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/stretch_blt.h"

namespace {

struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    Picture(int w, int h, std::vector<uint32_t> p = {}) : width(w), height(h), pixels(std::move(p)) {
        pixels.resize(static_cast<size_t>(w) * h);
    }
    plat::PixelRect Rect() { return {reinterpret_cast<uint8_t*>(pixels.data()), width * 4, width, height}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace

TEST(StretchBltTest, ShrinkingAveragesAndEnlargingRepeats) {
    // 4 × 2 to 2 × 1: each target pixel is the mean of a 2 × 2 block, alpha included.
    Picture source(4, 2, {0x00000000, 0x40404040, 0x80808080, 0xFF0000FF,  //
                          0x80808080, 0x40404040, 0x80808080, 0xFF0000FF});
    Picture shrunk(2, 1);
    plat::StretchHalftone(shrunk.Rect(), source.Rect(), false);
    EXPECT_EQ(shrunk.At(0, 0), 0x40404040u);
    EXPECT_EQ(shrunk.At(1, 0), 0xC04040C0u);

    // 2 × 1 to 4 × 1 repeats; to 3 × 1 the middle pixel straddles both halves.
    Picture two(2, 1, {0xFF000000, 0xFFFFFFFF});
    Picture four(4, 1), three(3, 1);
    plat::StretchHalftone(four.Rect(), two.Rect(), false);
    EXPECT_EQ(four.pixels, (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));
    plat::StretchHalftone(three.Rect(), two.Rect(), false);
    EXPECT_EQ(three.pixels, (std::vector<uint32_t>{0xFF000000, 0xFF808080, 0xFFFFFFFF}));
}

TEST(StretchBltTest, FlatPicturesStayFlatAtAnySizeAndOpaqueSetsAlpha) {
    for (auto [sw, sh, tw, th] : {std::array{640, 480, 1280, 720}, std::array{7, 5, 3, 2}, std::array{3, 3, 10, 7}}) {
        Picture source(sw, sh, std::vector<uint32_t>(static_cast<size_t>(sw) * sh, 0x00123456));
        Picture target(tw, th);
        plat::StretchHalftone(target.Rect(), source.Rect(), true);
        for (uint32_t p : target.pixels) ASSERT_EQ(p, 0xFF123456u) << sw << "x" << sh << " to " << tw << "x" << th;
    }
}

TEST(StretchBltTest, RowsMayBeReachedBottomUp) {
    // A bottom-up source: its first row in memory is the picture's last.
    Picture memory(1, 2, {0xFF0000FF, 0xFFFF0000});  // bottom blue, top red
    plat::PixelRect source{reinterpret_cast<uint8_t*>(memory.pixels.data()) + 4, -4, 1, 2};
    Picture target(1, 4);
    plat::StretchHalftone(target.Rect(), source, false);
    EXPECT_EQ(target.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}));
}
