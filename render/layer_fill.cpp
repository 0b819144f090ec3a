// Fills: clearing, solid colours and a colour blended in at its own alpha.
#include <cstring>

#include "render/layer.h"
#include "render/layer_access.h"
#include "render/pixel_rows.h"

using namespace layer_access;

void ILayer::ClearRect(int x, int y, int width, int height) {
    // Clears alpha along with colour, so the area becomes fully transparent.
    ForEachRow(*this, x, y, width, height, [](uint8_t* d, int n) { std::memset(d, 0, 4 * static_cast<size_t>(n)); });
}

void ILayer::Clear() { ClearRect(0, 0, GetWidth(), GetHeight()); }

void ILayer::FillRect(int x, int y, int width, int height, uint32_t colour, int whole) {
    if (whole != 0) {
        ForEachRow(*this, x, y, width, height, [colour](uint8_t* d, int n) {
            for (int i = 0; i < n; ++i) StorePixel(d + 4 * i, colour);
        });
        return;
    }
    // Without the mask, the top byte of colour would be mixed into the alpha kept from the target.
    const uint32_t rgb = colour & kColorMask;
    ForEachRow(*this, x, y, width, height, [rgb](uint8_t* d, int n) {
        for (int i = 0; i < n; ++i) StorePixel(d + 4 * i, (LoadPixel(d + 4 * i) & kAlphaMask) | rgb);
    });
}

// Alpha 0 and 255 are the ends of the blend, where the target stays as it is or takes the plain
// colour, so neither needs the row blend. Between them, alpha 128 puts 200 over 100 as 100 + 49 =
// 149.
void ILayer::FillARGB(int x, int y, int width, int height, uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    if (alpha == 0) return;
    if (alpha == 255) {
        FillRect(x, y, width, height, argb & kColorMask, 0);
        return;
    }
    ForEachRow(*this, x, y, width, height, [argb](uint8_t* d, int n) { pixel_rows::FillARGBRow(d, n, argb); });
}
