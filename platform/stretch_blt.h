// Scaling 32-bit pictures as GDI's half-tone stretch does: every target pixel is the
// mean of the source area it covers, each source pixel weighted by how much of it lies
// inside. Shrinking averages, enlarging repeats pixels and blends them only where a
// target pixel straddles two. Rows are reached by a signed pitch, so either row order
// serves.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

struct PixelRect {
    uint8_t* bits = nullptr;  // pixel (0, 0)
    int pitch = 0;            // bytes from one row to the next one down
    int width = 0;
    int height = 0;
};

// Scales the whole source onto the whole target. With `opaque` every target alpha is
// 255, else alpha is averaged like the colours. Sizes below 1 do nothing.
void StretchHalftone(const PixelRect& target, const PixelRect& source, bool opaque);

}  // namespace plat
