// Alpha blends, cross-fades, the mix of two pictures and the over composition.
#include <algorithm>

#include "render/layer.h"
#include "render/layer_access.h"
#include "render/pixel_rows.h"

using namespace layer_access;

void ILayer::AlphaBlend(int x, int y, int width, int height, ILayer* source, int sx, int sy) {
    // T[255][Sa] = Sa, so this is the opacity blend at full opacity.
    ForEachSourceRow(*this, x, y, width, height, source, sx, sy,
                     [](uint8_t* d, const uint8_t* s, int n) { pixel_rows::AlphaBlendRow(d, s, n, 255); });
}

void ILayer::CrossFade(int x, int y, int width, int height, ILayer* source, int sx, int sy, int level,
                       int withAlpha) {
    // Returns before any lock is taken.
    if (width < 1 || height < 1 || level < 1) return;
    // At full level the alpha is copied whatever withAlpha says; at 254 it is still kept unless
    // withAlpha is 1.
    if (level >= 255) {
        Copy(x, y, width, height, source, sx, sy, 1);
        return;
    }
    const bool alphaToo = withAlpha == 1;
    ForEachSourceRow(*this, x, y, width, height, source, sx, sy, [=](uint8_t* d, const uint8_t* s, int n) {
        pixel_rows::CrossFadeRow(d, s, n, static_cast<unsigned>(level), alphaToo);
    });
}

void ILayer::MixTwo(int x, int y, int width, int height, ILayer* source, int sx, int sy, int level,
                    ILayer* second) {
    if (width < 1 || height < 1 || level < 1) return;
    // The second source is not read on this path, so it may be null here.
    if (level >= 255) {
        Copy(x, y, width, height, source, sx, sy, 1);
        return;
    }
    if (source == nullptr || second == nullptr) return;
    // Locks are taken target first and released in reverse below; if something throws, the
    // destructors run in the same reverse order. Since locks nest, one layer may appear in more
    // than one role.
    CLayerLock targetLock(*this);
    CLayerLock sourceLock(*source);
    CLayerLock secondLock(*second);
    CLIPPED_RECT r;
    // Clipping needs the locks, because it asks each layer for its bits. The second source is read
    // at the target's coordinates, so its size limits the rectangle too: x = 600 and width 100 on
    // a second source 640 wide leaves at most 40 columns.
    if (ClipToLayers(*this, *source, x, y, width, height, sx, sy, r, second)) {
        uint8_t* d = FirstPixel(*this, r.x, r.y);
        const uint8_t* s = FirstPixel(*source, r.sx, r.sy);
        const uint8_t* s2 = FirstPixel(*second, r.x, r.y);
        const ptrdiff_t dPitch = GetPitch(), sPitch = source->GetPitch(), s2Pitch = second->GetPitch();
        // The pitches are signed and separate, so bottom-up and top-down layers can be mixed.
        for (int j = 0; j < r.height; ++j)
            pixel_rows::MixTwoRow(d + j * dPitch, s + j * sPitch, s2 + j * s2Pitch, r.width,
                                  static_cast<unsigned>(level));
    }
    secondLock.Unlock();
    sourceLock.Unlock();
    targetLock.Unlock();
}

void ILayer::AlphaBlendOpacity(int x, int y, int width, int height, ILayer* source, int sx, int sy,
                               int opacity) {
    if (width < 1 || height < 1 || opacity < 1) return;
    if (opacity >= 255) {
        AlphaBlend(x, y, width, height, source, sx, sy);
        return;
    }
    ForEachSourceRow(*this, x, y, width, height, source, sx, sy, [=](uint8_t* d, const uint8_t* s, int n) {
        pixel_rows::AlphaBlendRow(d, s, n, static_cast<unsigned>(opacity));
    });
}

namespace {

// Over composition of a source pixel onto a target pixel, both with straight alpha, at
// opacity o (0..255). The opacity acts only where both pixels are partly transparent.
inline void ComposeOver(uint8_t* d, const uint8_t* s, unsigned o) {
    const unsigned sa = s[3];
    // This test and the next one leave da at 1 or more, so newAlpha, the divisor below, is never
    // 0.
    if (sa == 0) return;
    const unsigned da = d[3];
    if (sa == 255 || da == 0) {
        std::copy(s, s + 4, d);
        return;
    }
    // An opaque target stays opaque, so only the colour is blended and the alpha byte is left as
    // it is.
    if (da == 255) {
        const auto& w = MultiplyTable[sa];
        const auto& inv = MultiplyTable[255 - sa];
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(w[s[c]] + inv[d[c]]);
        return;
    }
    // The new alpha is never below sa, so the source weight never exceeds o.
    const unsigned newAlpha = da + MultiplyTable[sa][255 - da];
    // Divides the source's share of the new alpha out of o, and the target gets the rest. With o =
    // 255, sa = 51, da = 155 and T[51][100] = 20, newAlpha is 175, weight is 13005 / 175 = 74 and
    // the target's weight is 181. The two weights always add up to o.
    const unsigned weight = o * sa / newAlpha;
    const auto& w = MultiplyTable[weight];
    const auto& inv = MultiplyTable[o - weight];
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(w[s[c]] + inv[d[c]]);
    d[3] = static_cast<uint8_t>(newAlpha);
}

}  // namespace

void ILayer::AlphaOver(int x, int y, int width, int height, ILayer* source, int sx, int sy) {
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy,
                       [](uint8_t* d, const uint8_t* s) { ComposeOver(d, s, 255); });
}

void ILayer::AlphaOverOpacity(int x, int y, int width, int height, ILayer* source, int sx, int sy,
                              int opacity) {
    // Held to 0..255: the weights index the product table.
    const unsigned o = static_cast<unsigned>(std::clamp(opacity, 0, 255));
    // Opacity 0 does not end the call early: ComposeOver still copies opaque source pixels, and
    // fills target pixels whose alpha is 0.
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy,
                       [o](uint8_t* d, const uint8_t* s) { ComposeOver(d, s, o); });
}
