#include "platform/stretch_blt.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace plat {
namespace {

// Weights in 1/256 of a whole; the weights of one target pixel sum to exactly that, so
// a flat picture stays flat and every channel's weighted sum fits in 16 bits.
constexpr uint32_t kOne = 256;

// For each target pixel, the source pixels it covers (from `first`, `count` of them)
// and their weights, flattened.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> start;  // into weights
    std::vector<uint32_t> weights;
};

Taps MakeTaps(int from, int to) {
    Taps t;
    t.first.resize(static_cast<size_t>(to));
    t.count.resize(static_cast<size_t>(to));
    t.start.resize(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        // The target pixel covers source [i·from/to, (i+1)·from/to); in units of 1/to.
        const int64_t begin = static_cast<int64_t>(i) * from, end = begin + from;
        const int first = static_cast<int>(begin / to);
        const size_t at = t.weights.size();
        uint32_t sum = 0;
        for (int64_t s = first; s * to < end; ++s) {
            const int64_t covered = std::min(end, (s + 1) * to) - std::max(begin, s * to);
            const uint32_t w = static_cast<uint32_t>(covered * kOne / from);
            t.weights.push_back(w);
            sum += w;
        }
        // What rounding lost goes to the largest share.
        auto largest = std::max_element(t.weights.begin() + static_cast<ptrdiff_t>(at), t.weights.end());
        *largest += kOne - sum;
        t.first[static_cast<size_t>(i)] = first;
        t.count[static_cast<size_t>(i)] = static_cast<int>(t.weights.size() - at);
        t.start[static_cast<size_t>(i)] = static_cast<int>(at);
    }
    return t;
}

// Two channels per 32-bit word, 16 bits apart: blue and red in one sum, green and alpha
// in the other. Weighted sums of up to 256 never carry into the next channel.
struct Sum {
    uint32_t rb = 0, ga = 0;
    void Add(uint32_t pixel, uint32_t w) {
        rb += (pixel & 0x00FF00FFu) * w;
        ga += ((pixel >> 8) & 0x00FF00FFu) * w;
    }
    uint32_t Pixel() const {
        return (((rb + 0x00800080u) >> 8) & 0x00FF00FFu) | ((ga + 0x00800080u) & 0xFF00FF00u);
    }
};

inline uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

void StretchHalftone(const PixelRect& target, const PixelRect& source, bool opaque) {
    if (target.width < 1 || target.height < 1 || source.width < 1 || source.height < 1) return;
    const Taps columns = MakeTaps(source.width, target.width);
    const Taps rows = MakeTaps(source.height, target.height);
    const size_t width = static_cast<size_t>(target.width);
    // Each source row is scaled across once, into a cache of rows of the target's width.
    std::vector<uint32_t> across(static_cast<size_t>(source.height) * width);
    const uint32_t alpha = opaque ? 0xFF000000u : 0;
    int done = -1;  // source rows up to this one are in the cache
    for (int y = 0; y < target.height; ++y) {
        const int first = rows.first[static_cast<size_t>(y)], n = rows.count[static_cast<size_t>(y)];
        const uint32_t* w = rows.weights.data() + rows.start[static_cast<size_t>(y)];
        for (; done < first + n - 1; ++done) {
            const uint8_t* in = source.bits + static_cast<ptrdiff_t>(done + 1) * source.pitch;
            uint32_t* out = across.data() + static_cast<size_t>(done + 1) * width;
            for (size_t x = 0; x < width; ++x) {
                const uint8_t* p = in + static_cast<ptrdiff_t>(columns.first[x]) * 4;
                const uint32_t* cw = columns.weights.data() + columns.start[x];
                const int count = columns.count[x];
                if (count == 1) {  // enlarging: most pixels take one source pixel whole
                    out[x] = Load(p);
                    continue;
                }
                Sum s;
                for (int k = 0; k < count; ++k) s.Add(Load(p + 4 * k), cw[k]);
                out[x] = s.Pixel();
            }
        }
        uint8_t* out = target.bits + static_cast<ptrdiff_t>(y) * target.pitch;
        const uint32_t* row = across.data() + static_cast<size_t>(first) * width;
        if (n == 1) {
            for (size_t x = 0; x < width; ++x) {
                const uint32_t pixel = row[x] | alpha;
                std::memcpy(out + 4 * x, &pixel, 4);
            }
        } else if (n == 2) {
            const uint32_t* next = row + width;
            for (size_t x = 0; x < width; ++x) {
                Sum s;
                s.Add(row[x], w[0]);
                s.Add(next[x], w[1]);
                const uint32_t pixel = s.Pixel() | alpha;
                std::memcpy(out + 4 * x, &pixel, 4);
            }
        } else {
            for (size_t x = 0; x < width; ++x) {
                Sum s;
                for (int k = 0; k < n; ++k) s.Add(row[static_cast<size_t>(k) * width + x], w[k]);
                const uint32_t pixel = s.Pixel() | alpha;
                std::memcpy(out + 4 * x, &pixel, 4);
            }
        }
    }
}

}  // namespace plat
