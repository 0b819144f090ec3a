// Pictures and AKB files for the picture tests.
#pragma once

#include <cstdint>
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

// EncodeAkb, failing the test when it refuses.
Bytes Encode(const akbtool::Picture& picture, const akbtool::AkbOptions& options = {});

// Pixel (x, y) of the layer.
uint32_t LayerPixel(ILayer& layer, int x, int y);

}  // namespace akb_test
