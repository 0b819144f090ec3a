// Operations on the alpha channel, and pictures made from it.
#include <algorithm>

#include "render/layer.h"
#include "render/layer_access.h"

using namespace layer_access;

// Also serves as the full-strength case of CopyAlphaScaled and CopyAlphaLevel.
void ILayer::CopyAlpha(int x, int y, int width, int height, ILayer* source, int sx, int sy) {
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy, [](uint8_t* d, const uint8_t* s) { d[3] = s[3]; });
}

void ILayer::CopyAlphaScaled(int x, int y, int width, int height, ILayer* source, int sx, int sy, float factor) {
    // Written so that a factor that is not a number does nothing as well.
    if (width < 1 || height < 1 || !(factor >= 0.0f)) return;
    // Sending factors from 1 up to the plain copy keeps the product below within a byte.
    if (factor >= 1.0f) {
        CopyAlpha(x, y, width, height, source, sx, sy);
        return;
    }
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy, [factor](uint8_t* d, const uint8_t* s) {
        // The cast to int drops the fraction: alpha 255 at factor 0.5 is 127.5 and is stored as
        // 127.
        d[3] = static_cast<uint8_t>(static_cast<int>(static_cast<float>(s[3]) * factor));
    });
}

void ILayer::CopyAlphaLevel(int x, int y, int width, int height, ILayer* source, int sx, int sy, int level) {
    if (width < 1 || height < 1 || level < 0) return;
    // Past this test level is 0..254, a valid row index. Level 0 is not skipped: its row is still
    // written to the target.
    if (level >= 255) {
        CopyAlpha(x, y, width, height, source, sx, sy);
        return;
    }
    const auto& levelRow = MultiplyTable[level];
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy,
                       [&](uint8_t* d, const uint8_t* s) { d[3] = levelRow[s[3]]; });
}

void ILayer::AddAlpha(int x, int y, int width, int height, ILayer* source, int sx, int sy) {
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy, [](uint8_t* d, const uint8_t* s) {
        // The bytes are added as int, so the sum cannot wrap before the limit: 200 + 100 = 300 is
        // stored as 255.
        d[3] = static_cast<uint8_t>(std::min(255, d[3] + s[3]));
    });
}

void ILayer::MultiplyAlpha(int x, int y, int width, int height, ILayer* source, int sx, int sy) {
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy, [](uint8_t* d, const uint8_t* s) {
        // A target alpha of 0 stays 0 under any product, so the lookup and the write are skipped.
        if (d[3] != 0) d[3] = MultiplyTable[d[3]][s[3]];
    });
}

void ILayer::AddAlphaLevel(int x, int y, int width, int height, ILayer* source, int sx, int sy, int level) {
    if (width < 1 || height < 1 || level < 0) return;
    // T[255][Sa] is Sa, so full level is the plain saturating sum.
    if (level >= 255) {
        AddAlpha(x, y, width, height, source, sx, sy);
        return;
    }
    const auto& levelRow = MultiplyTable[level];
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy, [&](uint8_t* d, const uint8_t* s) {
        d[3] = static_cast<uint8_t>(std::min(255, d[3] + levelRow[s[3]]));
    });
}

void ILayer::AlphaToGrey(int x, int y, int width, int height, ILayer* source, int sx, int sy) {
    // The multiplication repeats the alpha in blue, green and red: 0x80 gives 0x808080, stored as
    // 0xFF808080. The largest product is 0xFFFFFF, so nothing carries into the alpha byte.
    ForEachSourcePixel(*this, x, y, width, height, source, sx, sy,
                       [](uint8_t* d, const uint8_t* s) { StorePixel(d, 0xFF000000u + s[3] * 0x010101u); });
}

void ILayer::SetAlpha(int x, int y, int width, int height, int value) {
    // Only the low 8 bits survive, so callers must stay within 0..255: 256 would become 0 and -1
    // would become 255.
    const auto alpha = static_cast<uint8_t>(value);
    ForEachPixel(*this, x, y, width, height, [alpha](uint8_t* d) { d[3] = alpha; });
}

void ILayer::HalveAlpha(int x, int y, int width, int height) {
    // The shift rounds down: 255 becomes 127, and 1 becomes 0.
    ForEachPixel(*this, x, y, width, height, [](uint8_t* d) { d[3] = static_cast<uint8_t>(d[3] >> 1); });
}
