#include "platform/stretch_blt.h"

#include <algorithm>
#include <cstddef>

namespace plat {
namespace {

// Weights in 1/65536 of a whole; the weights of one target pixel sum to exactly that.
constexpr uint32_t kOne = 65536;

struct Tap {
    int first;                      // first source index
    std::vector<uint32_t> weights;  // of first, first + 1, ...
};

// For each of `to` target pixels, the source pixels of `from` it covers and how much.
std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        // The target pixel covers source [i·from/to, (i+1)·from/to); in units of 1/to.
        const int64_t begin = static_cast<int64_t>(i) * from, end = begin + from;
        Tap& t = taps[static_cast<size_t>(i)];
        t.first = static_cast<int>(begin / to);
        uint32_t sum = 0;
        for (int64_t s = t.first; s * to < end; ++s) {
            int64_t covered = std::min(end, (s + 1) * to) - std::max(begin, s * to);
            uint32_t w = static_cast<uint32_t>(covered * kOne / from);
            t.weights.push_back(w);
            sum += w;
        }
        // What rounding lost goes to the largest share, so that flat pictures stay flat.
        auto largest = std::max_element(t.weights.begin(), t.weights.end());
        *largest += kOne - sum;
    }
    return taps;
}

inline uint8_t Round(uint32_t v) { return static_cast<uint8_t>((v + kOne / 2) >> 16); }

}  // namespace

void StretchHalftone(const PixelRect& target, const PixelRect& source, bool opaque) {
    if (target.width < 1 || target.height < 1 || source.width < 1 || source.height < 1) return;
    const std::vector<Tap> columns = Taps(source.width, target.width);
    const std::vector<Tap> rows = Taps(source.height, target.height);
    // Each source row is scaled across once, into a row cache of the target's width.
    std::vector<uint8_t> across(static_cast<size_t>(source.height) * static_cast<size_t>(target.width) * 4);
    int done = -1;  // source rows below this are in the cache
    auto scaleRow = [&](int y) {
        const uint8_t* in = source.bits + static_cast<ptrdiff_t>(y) * source.pitch;
        uint8_t* out = across.data() + static_cast<size_t>(y) * static_cast<size_t>(target.width) * 4;
        for (int x = 0; x < target.width; ++x) {
            const Tap& t = columns[static_cast<size_t>(x)];
            uint32_t b = 0, g = 0, r = 0, a = 0;
            const uint8_t* p = in + static_cast<ptrdiff_t>(t.first) * 4;
            for (uint32_t w : t.weights) {
                b += w * p[0], g += w * p[1], r += w * p[2], a += w * p[3];
                p += 4;
            }
            out[x * 4] = Round(b), out[x * 4 + 1] = Round(g), out[x * 4 + 2] = Round(r), out[x * 4 + 3] = Round(a);
        }
    };
    for (int y = 0; y < target.height; ++y) {
        const Tap& t = rows[static_cast<size_t>(y)];
        const int last = t.first + static_cast<int>(t.weights.size()) - 1;
        for (; done < last; ++done) scaleRow(done + 1);
        uint8_t* out = target.bits + static_cast<ptrdiff_t>(y) * target.pitch;
        const size_t stride = static_cast<size_t>(target.width) * 4;
        const uint8_t* base = across.data() + static_cast<size_t>(t.first) * stride;
        for (size_t i = 0; i < stride; i += 4) {
            uint32_t b = 0, g = 0, r = 0, a = 0;
            const uint8_t* p = base + i;
            for (uint32_t w : t.weights) {
                b += w * p[0], g += w * p[1], r += w * p[2], a += w * p[3];
                p += stride;
            }
            out[i] = Round(b), out[i + 1] = Round(g), out[i + 2] = Round(r);
            out[i + 3] = opaque ? 255 : Round(a);
        }
    }
}

}  // namespace plat
