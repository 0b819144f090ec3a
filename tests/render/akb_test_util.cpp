/*
 * Builds pictures in memory, turns them into AKB files and reads pixels back for comparison.
 * Pixels are 32-bit values with alpha in the top byte, stored row by row from the top. Encoding
 * goes through the tool's own encoder, while the hand-made header bypasses it and so can claim
 * sizes that no pixel data backs.
 */
#include "akb_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "render/akb.h"

namespace akb_test {

akbtool::Picture MakePicture(int width, int height, uint32_t seed, int alpha) {
    std::mt19937 random(seed);
    akbtool::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t value;
            // Blocks of 5 x 3 pixels take turns, one noisy and two smooth: x = 10, y = 1 gives 2 +
            // 0, so that pixel is smooth.
            if ((x / 5 + y / 3) % 3 == 0)
                value = random();  // noise
            else
                value = static_cast<uint32_t>(x * 7) | static_cast<uint32_t>(y * 5) << 8 |
                        static_cast<uint32_t>((x + y) & 0xFF) << 16 |
                        static_cast<uint32_t>(x < width / 2 ? 0xFF : 0x40) << 24;
            // Alpha is replaced after the random draw, so one seed gives the same colours whatever
            // alpha is asked for.
            if (alpha >= 0) value = (value & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
            picture.At(x, y) = value;
        }
    }
    return picture;
}

akbtool::Picture Paint(int width, int height, const std::function<uint32_t(int, int)>& colour) {
    akbtool::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.At(x, y) = colour(x, y);
    return picture;
}

std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) + "): " + std::to_string(a[i]) +
                   " != " + std::to_string(b[i]);
    return "";
}

Bytes Encode(const akbtool::Picture& picture, const akbtool::AkbOptions& options) {
    Bytes out;
    std::string error;
    // A non-fatal check, because gtest's fatal ones cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(akbtool::EncodeAkb(picture, options, out, &error)) << error;
    return out;
}

Bytes AkbHeader(int width, int height, uint32_t flags, RECT stored, size_t stream) {
    Bytes file(CAkb::kHeaderSize + stream, 0x55);
    std::memcpy(file.data(), "AKB ", 4);
    // Sizes are stored low byte first: 8193 is 0x2001 and becomes 01 20.
    file[4] = static_cast<uint8_t>(width), file[5] = static_cast<uint8_t>(width >> 8);
    file[6] = static_cast<uint8_t>(height), file[7] = static_cast<uint8_t>(height >> 8);
    const int32_t words[] = {static_cast<int32_t>(flags), static_cast<int32_t>(0xFF808080u), stored.left, stored.top,
                             stored.right, stored.bottom};
    std::memcpy(file.data() + 8, words, sizeof words);
    return file;
}

uint32_t LayerPixel(ILayer& layer, int x, int y) {
    uint32_t value;
    // Copied as bytes, so the pixel's address needs no 4-byte alignment.
    std::memcpy(&value, layer.GetBits() + layer.GetPixelOffset(x, y), 4);
    return value;
}

}  // namespace akb_test
