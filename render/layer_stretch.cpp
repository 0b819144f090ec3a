// The area-average stretch. Each axis is cut into spans of equal length: a target pixel
// is `sourceLength` units long and a source pixel `targetLength` units, so both cover
// sourceLength × targetLength units in all and the overlaps are whole numbers. A target
// pixel's value is the overlap-weighted sum of the source pixels it covers, divided by
// its own area. The rows are summed across first, then down.
#include "render/layer_stretch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/layer.h"
#include "render/layer_access.h"

namespace {

struct TAP {
    int index;        // source pixel, from the rectangle's start
    uint32_t weight;  // its overlap with the target pixel
};

// For each target pixel of an axis: the source pixels it covers and their overlaps. The
// overlaps of one target pixel add up to sourceLength.
std::vector<std::vector<TAP>> AxisTaps(int targetLength, int sourceLength) {
    std::vector<std::vector<TAP>> taps(static_cast<size_t>(targetLength));
    const int64_t t = targetLength, s = sourceLength;
    for (int64_t d = 0; d < t; ++d) {
        const int64_t begin = d * s, end = begin + s;
        for (int64_t i = begin / t; i < s && i * t < end; ++i) {
            const int64_t overlap = std::min(end, (i + 1) * t) - std::max(begin, i * t);
            if (overlap > 0) taps[static_cast<size_t>(d)].push_back({static_cast<int>(i), static_cast<uint32_t>(overlap)});
        }
    }
    return taps;
}

bool Inside(ILayer* layer, int x, int y, int width, int height) {
    return width >= 1 && height >= 1 && x >= 0 && y >= 0 && x <= layer->GetWidth() - width &&
           y <= layer->GetHeight() - height;
}

}  // namespace

bool StretchHalftone(ILayer* target, int x, int y, int width, int height, ILayer* source, int sx, int sy, int sw,
                     int sh) {
    if (!target || !source) return false;
    layer_access::CLayerLock targetLock(*target);
    layer_access::CLayerLock sourceLock(*source);
    if (!target->GetBits() || !source->GetBits() || !Inside(target, x, y, width, height) ||
        !Inside(source, sx, sy, sw, sh))
        return false;

    const std::vector<std::vector<TAP>> across = AxisTaps(width, sw);
    const std::vector<std::vector<TAP>> down = AxisTaps(height, sh);
    // Row sums across: for each source row, 4 channels per target column, each at most
    // 255 × sw.
    std::vector<uint64_t> rows(static_cast<size_t>(sh) * static_cast<size_t>(width) * 4);
    for (int j = 0; j < sh; ++j) {
        const uint8_t* row = source->GetBits() + source->GetPixelOffset(sx, sy + j);
        uint64_t* out = &rows[static_cast<size_t>(j) * static_cast<size_t>(width) * 4];
        for (int d = 0; d < width; ++d) {
            uint64_t sum[4] = {0, 0, 0, 0};
            for (const TAP& tap : across[static_cast<size_t>(d)]) {
                const uint8_t* p = row + 4 * tap.index;
                for (int c = 0; c < 4; ++c) sum[c] += uint64_t{p[c]} * tap.weight;
            }
            for (int c = 0; c < 4; ++c) out[4 * d + c] = sum[c];
        }
    }
    const uint64_t area = static_cast<uint64_t>(sw) * static_cast<uint64_t>(sh);
    for (int e = 0; e < height; ++e) {
        uint8_t* row = target->GetBits() + target->GetPixelOffset(x, y + e);
        for (int d = 0; d < width; ++d) {
            uint64_t sum[4] = {0, 0, 0, 0};
            for (const TAP& tap : down[static_cast<size_t>(e)]) {
                const uint64_t* in = &rows[(static_cast<size_t>(tap.index) * static_cast<size_t>(width) + d) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += in[c] * tap.weight;
            }
            for (int c = 0; c < 4; ++c) row[4 * d + c] = static_cast<uint8_t>((sum[c] + area / 2) / area);
        }
    }
    sourceLock.Unlock();
    targetLock.Unlock();
    return true;
}
