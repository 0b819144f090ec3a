// The area-average stretch. Each axis is cut into spans of equal length: a target pixel
// is `sourceLength` units long and a source pixel `targetLength` units, so both cover
// sourceLength × targetLength units in all and the overlaps are whole numbers. A target
// pixel's value is the overlap-weighted sum of the source pixels it covers, divided by
// its own area. The rows are summed across first, then down.
#include "render/layer_stretch.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/layer.h"
#include "render/layer_access.h"

namespace {

struct TAP {
    int index;        // source pixel, from the rectangle's start
    uint32_t weight;  // its overlap with the target pixel
};

// For each target pixel of an axis, the source pixels it covers with their overlaps (which
// add up to sourceLength): the taps of target pixel d are taps[first[d] .. first[d + 1]).
struct AXIS_TAPS {
    std::vector<TAP> taps;
    std::vector<size_t> first;
};

AXIS_TAPS AxisTaps(int targetLength, int sourceLength) {
    AXIS_TAPS axis;
    const int64_t t = targetLength, s = sourceLength;
    for (int64_t d = 0; d < t; ++d) {
        axis.first.push_back(axis.taps.size());
        const int64_t begin = d * s, end = begin + s;
        for (int64_t i = begin / t; i < s && i * t < end; ++i) {
            const int64_t overlap = std::min(end, (i + 1) * t) - std::max(begin, i * t);
            if (overlap > 0) axis.taps.push_back({static_cast<int>(i), static_cast<uint32_t>(overlap)});
        }
    }
    axis.first.push_back(axis.taps.size());
    return axis;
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

    const AXIS_TAPS across = AxisTaps(width, sw);
    const AXIS_TAPS down = AxisTaps(height, sh);
    // Sums across, 4 channels per target column for each source row: at most 255 × sw,
    // which a layer's width keeps well inside 32 bits.
    const size_t rowSums = static_cast<size_t>(width) * 4;
    std::unique_ptr<uint32_t[]> rows = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(sh) * rowSums);
    for (int j = 0; j < sh; ++j) {
        const uint8_t* row = source->GetBits() + source->GetPixelOffset(sx, sy + j);
        uint32_t* out = &rows[static_cast<size_t>(j) * rowSums];
        for (int d = 0; d < width; ++d) {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (size_t k = across.first[d]; k < across.first[d + 1]; ++k) {
                const uint8_t* p = row + 4 * across.taps[k].index;
                const uint32_t w = across.taps[k].weight;
                for (int c = 0; c < 4; ++c) sum[c] += p[c] * w;
            }
            for (int c = 0; c < 4; ++c) out[4 * d + c] = sum[c];
        }
    }
    // Sums down in 64 bits: at most 255 × sw × sh.
    const uint64_t area = static_cast<uint64_t>(sw) * static_cast<uint64_t>(sh);
    std::vector<uint64_t> sums(rowSums);
    for (int e = 0; e < height; ++e) {
        std::fill(sums.begin(), sums.end(), 0);
        for (size_t k = down.first[e]; k < down.first[e + 1]; ++k) {
            const uint32_t* in = &rows[static_cast<size_t>(down.taps[k].index) * rowSums];
            const uint64_t w = down.taps[k].weight;
            for (size_t i = 0; i < rowSums; ++i) sums[i] += in[i] * w;
        }
        uint8_t* row = target->GetBits() + target->GetPixelOffset(x, y + e);
        for (size_t i = 0; i < rowSums; ++i) row[i] = static_cast<uint8_t>((sums[i] + area / 2) / area);
    }
    sourceLock.Unlock();
    targetLock.Unlock();
    return true;
}
