// Colour filters: halving, inversion, grey and sepia. All keep the alpha byte.
#include "render/layer.h"
#include "render/layer_access.h"

using namespace layer_access;

// Averages each colour byte with the matching byte of colour, rounded down: 101 with 50 gives 75.
// The zero case gives the same bytes as the general loop would, as d + 0 halved is d >> 1, but
// handles a pixel in one operation.
void ILayer::HalveTowardColor(int x, int y, int width, int height, uint32_t colour) {
    if (colour == 0) {
        HalveRGB(x, y, width, height);
        return;
    }
    const uint8_t c[3] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                          static_cast<uint8_t>(colour >> 16)};
    ForEachPixel(*this, x, y, width, height, [&c](uint8_t* d) {
        for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>((d[i] + c[i]) >> 1);
    });
}

void ILayer::HalveRGB(int x, int y, int width, int height) {
    ForEachRow(*this, x, y, width, height, [](uint8_t* d, int n) {
        for (int i = 0; i < n; ++i) {
            const uint32_t p = LoadPixel(d + 4 * i);
            // The shift carries each byte's lowest bit into the top of the byte below, and 0x7F
            // clears it there: bytes 3, 2, 1 become 1, 1, 0.
            StorePixel(d + 4 * i, (p & kAlphaMask) | ((p >> 1) & 0x007F7F7Fu));
        }
    });
}

void ILayer::Invert(int x, int y, int width, int height) {
    ForEachRow(*this, x, y, width, height, [](uint8_t* d, int n) {
        // Flipping the bits turns v into 255 - v, so 40 becomes 215 and a second call restores the
        // picture.
        for (int i = 0; i < n; ++i) StorePixel(d + 4 * i, LoadPixel(d + 4 * i) ^ kColorMask);
    });
}

void ILayer::CopyInverted(int x, int y, int width, int height, ILayer* source, int sx, int sy) {
    ForEachSourceRow(*this, x, y, width, height, source, sx, sy, [](uint8_t* d, const uint8_t* s, int n) {
        // The alpha comes from the target, not the source.
        for (int i = 0; i < n; ++i)
            StorePixel(d + 4 * i, (LoadPixel(d + 4 * i) & kAlphaMask) | (~LoadPixel(s + 4 * i) & kColorMask));
    });
}

namespace {

// The weights sum to 1023, so white gives 254.
inline unsigned Luminance(const uint8_t* p) { return (306u * p[2] + 600u * p[1] + 117u * p[0]) >> 10; }

}  // namespace

void ILayer::Grey(int x, int y, int width, int height) {
    ForEachPixel(*this, x, y, width, height, [](uint8_t* d) {
        // Taken before the writes, since d is both input and output.
        const auto luminance = static_cast<uint8_t>(Luminance(d));
        d[0] = d[1] = d[2] = luminance;
    });
}

void ILayer::ToneMap(int x, int y, int width, int height) {
    ForEachPixel(*this, x, y, width, height, [](uint8_t* d) {
        const unsigned luminance = Luminance(d);
        // White has luminance 254, so it becomes 144, 199, 239 in byte order.
        d[0] = MultiplyTable[145][luminance];
        d[1] = MultiplyTable[200][luminance];
        d[2] = MultiplyTable[240][luminance];
    });
}
