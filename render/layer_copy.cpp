// Copies: whole pixels, colour only, and where the source is not transparent.
#include <cstring>

#include "render/layer.h"
#include "render/layer_access.h"

using namespace layer_access;

void ILayer::Copy(int x, int y, int width, int height, ILayer* source, int sx, int sy, int whole) {
    if (whole == 1) {
        // memmove: the same layer may be source and target.
        ForEachSourceRow(*this, x, y, width, height, source, sx, sy,
                         [](uint8_t* d, const uint8_t* s, int n) { std::memmove(d, s, 4 * static_cast<size_t>(n)); });
        return;
    }
    ForEachSourceRow(*this, x, y, width, height, source, sx, sy, [](uint8_t* d, const uint8_t* s, int n) {
        for (int i = 0; i < n; ++i)
            StorePixel(d + 4 * i, (LoadPixel(d + 4 * i) & kAlphaMask) | (LoadPixel(s + 4 * i) & kColorMask));
    });
}

void ILayer::CopyOpaque(int x, int y, int width, int height, ILayer* source, int sx, int sy) {
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy, [](uint8_t* d, const uint8_t* s) {
        if (s[3] != 0) std::memcpy(d, s, 4);
    });
}
