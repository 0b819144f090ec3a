// Colour keys: a colour (alpha ignored) that marks the pixels a source leaves out.
#include "render/layer.h"
#include "render/layer_access.h"

using namespace layer_access;

namespace {

// The key is masked as well, so a value in its top byte cannot prevent a match.
inline bool IsKey(const uint8_t* s, uint32_t key) { return (LoadPixel(s) & kColorMask) == (key & kColorMask); }

}  // namespace

void ILayer::ColorKeyCopy(int x, int y, int width, int height, ILayer* source, int sx, int sy, uint32_t key) {
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy, [key](uint8_t* d, const uint8_t* s) {
        // Source alpha plays no part: a source pixel of alpha 0 is still copied unless its colour
        // is the key.
        if (!IsKey(s, key)) StorePixel(d, (LoadPixel(d) & kAlphaMask) | (LoadPixel(s) & kColorMask));
    });
}

void ILayer::ColorKeyBlend(int x, int y, int width, int height, ILayer* source, int sx, int sy, uint32_t key) {
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy, [key](uint8_t* d, const uint8_t* s) {
        if (IsKey(s, key)) return;
        const unsigned e = s[3];
        if (e == 0) return;
        const auto& w = MultiplyTable[e];
        const auto& inv = MultiplyTable[255 - e];
        // The weights add up to 255 and both products round down, so the sum fits a byte: 200 over
        // 100 at e = 128 gives 100 + 49 = 149.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(w[s[c]] + inv[d[c]]);
    });
}

// Every target pixel in the drawn area is overwritten whole, alpha included: value where the
// source has the key colour, 0 elsewhere.
void ILayer::MaskFromKey(int x, int y, int width, int height, ILayer* source, int sx, int sy, uint32_t key,
                         uint32_t value) {
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy,
                       [=](uint8_t* d, const uint8_t* s) { StorePixel(d, IsKey(s, key) ? value : 0u); });
}
