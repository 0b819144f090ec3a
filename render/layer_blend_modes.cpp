// Blend modes: per pixel a function f of the source and target channel, blended in at the
// source alpha folded with an opacity. Every division in f is a floor division.
#include <algorithm>
#include <cmath>

#include "render/layer.h"
#include "render/layer_access.h"

using namespace layer_access;

namespace {

// The shared loop of the blend modes. f receives the source channel first and the target channel
// second, and must return 0..255, because its result indexes a row of the product table.
template <class Function>
void BlendMode(ILayer& target, int x, int y, int width, int height, ILayer* source, int sx, int sy,
               int opacity, Function f) {
    if (width < 1 || height < 1 || opacity < 1) return;
    // Held to 255: the weights index the product table.
    const auto& opacityRow = MultiplyTable[std::min(opacity, 255)];
    // The lambda captures by reference, which is fine because the loop ends before this function
    // returns.
    ForEachSourcePixel(target, x, y, width, height, source, sx, sy, [&](uint8_t* d, const uint8_t* s) {
        const unsigned e = opacityRow[s[3]];
        // Weight 0 leaves the pixel untouched and spares three calls of f.
        if (e == 0) return;
        const auto& w = MultiplyTable[e];
        const auto& inv = MultiplyTable[255 - e];
        // Both reads of d[c] come before the store, so f and the remainder see the old target
        // value.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(w[f(s[c], d[c])] + inv[d[c]]);
    });
}

// 2 × (S + D − S × D / 255) − 255, with S × D / 255 floored before the doubling.
inline int ScreenTwice(int s, int d) { return 2 * (s + d - s * d / 255) - 255; }

// 255 × (D / 255)^k in single precision with the power taken in double precision,
// truncated; k = (255 − S) / 128 below 128, else 128 / S.
inline int SoftLightOf(int s, int d) {
    const float base = static_cast<float>(d) / 255.0f;
    // k runs from about 1.99 at S = 0 down to 1 at 127 and 128, then to about 0.50 at 255, so dark
    // sources darken and bright ones lighten. S = 255 over D = 64 gives 127. k is always positive,
    // so D = 0 stays 0, and no result exceeds 255.
    const float k = s < 128 ? static_cast<float>(255 - s) / 128.0f : 128.0f / static_cast<float>(s);
    const float power = static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(k)));
    return static_cast<int>(power * 255.0f);
}

}  // namespace

void ILayer::Multiply(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity, [](int s, int d) { return s * d / 255; });
}

void ILayer::Subtract(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    // The floor at 0 keeps the table index valid where the source is brighter than the target.
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity, [](int s, int d) { return std::max(0, d - s); });
}

// Multiplies the inverted channels and inverts the result: 128 over 128 is 255 - 63 = 192.
void ILayer::Screen(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity,
              [](int s, int d) { return 255 - (255 - s) * (255 - d) / 255; });
}

// The target picks the branch. From D = 128 up, ScreenTwice stays within 1..255, so no limit is
// needed. S = 128 gives 64 over D = 64 and 193 over D = 192.
void ILayer::Overlay(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity,
              [](int s, int d) { return d < 128 ? 2 * s * d / 255 : ScreenTwice(s, d); });
}

// The test for 255 avoids a division by zero and gives 255 even over black. S = 128 over D = 100
// is 25500 / 127 = 200; over D = 200 the quotient 401 is cut to 255.
void ILayer::ColorDodge(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity,
              [](int s, int d) { return s == 255 ? 255 : std::min(255, d * 255 / (255 - s)); });
}

// The test for 0 avoids a division by zero and gives 0 even over white. S = 128 over D = 200 is
// 255 - 109 = 146; over D = 100 it falls below 0 and is held there.
void ILayer::ColorBurn(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity,
              [](int s, int d) { return s == 0 ? 0 : std::max(0, 255 - (255 - d) * 255 / s); });
}

// Chosen per channel, so the result can be a colour found in neither picture.
void ILayer::Darken(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity, [](int s, int d) { return std::min(s, d); });
}

void ILayer::Lighten(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity, [](int s, int d) { return std::max(s, d); });
}

void ILayer::SoftLight(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity, SoftLightOf);
}

// Overlay's formulas with the source picking the branch: S = 128 over D = 64 is 2 × (192 - 32) -
// 255 = 65, where Overlay gives 64.
void ILayer::HardLight(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity,
              [](int s, int d) { return std::min(255, s < 128 ? 2 * s * d / 255 : ScreenTwice(s, d)); });
}

// S = 0 leaves the target as it is and S = 255 inverts it. The doubling comes before the division
// here, unlike in ScreenTwice: 128 over 128 is 256 - 32768 / 255 = 128.
void ILayer::Exclusion(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity) {
    BlendMode(*this, x, y, width, height, source, sx, sy, opacity,
              [](int s, int d) { return s + d - 2 * s * d / 255; });
}
