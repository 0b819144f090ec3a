// Pictures and AKB files for the picture tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/layer.h"
#include "tools/akbtool/akb_writer.h"
#include "tools/akbtool/picture.h"

namespace akb_test {

using Bytes = std::vector<uint8_t>;

// A picture with smooth runs and noise, so that its stream has literals and references
// of every length; alpha varies unless `alpha` is 0..255, which every pixel then has.
akbtool::Picture MakePicture(int width, int height, uint32_t seed, int alpha = -1);

// A picture of that size whose pixel (x, y) is colour(x, y).
akbtool::Picture Paint(int width, int height, const std::function<uint32_t(int, int)>& colour);

// Where two pictures of that width (pixels top row first) differ first, as "(x, y): a !=
// b", or "" when they do not; for a readable failure.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width);

// EncodeAkb, failing the test when it refuses.
Bytes Encode(const akbtool::Picture& picture, const akbtool::AkbOptions& options = {});

// A hand-made AKB file: the common header with these fields and the fill colour
// 0xFF808080, then `stream` bytes of 0x55 as its stream. For files that ask for much.
Bytes AkbHeader(int width, int height, uint32_t flags, RECT stored, size_t stream);

// Pixel (x, y) of the layer.
uint32_t LayerPixel(ILayer& layer, int x, int y);

// A 30 × 20 picture that stores (2, 3)-(25, 18) of itself and fills the rest.
struct Stored {
    akbtool::Picture picture;
    akbtool::AkbOptions options;
    Bytes file;
    explicit Stored(uint32_t seed, int alpha = -1) : picture(MakePicture(30, 20, seed, alpha)) {
        options.hasRect = true;
        options.rect = {2, 3, 25, 18};
        options.fill = true;
        options.fillColor = 0xFF445566;
        file = Encode(picture, options);
    }
    uint32_t Expected(int x, int y) const {
        const RECT& r = options.rect;
        const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        return inside ? picture.At(x, y) : options.fillColor;
    }
};

}  // namespace akb_test
