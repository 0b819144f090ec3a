#include "render/akb_lzss.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kRingSize = 4096;
constexpr size_t kRingMask = kRingSize - 1;
constexpr size_t kRingStart = 4078;
constexpr size_t kMaxLength = 18;
// Room after the window for copies that run past their length.
constexpr size_t kSlack = 32;
// Output collected before it is handed over; the ring's 4096 bytes stay in front of it.
constexpr size_t kChunk = 64 * 1024;

}  // namespace

uint64_t AkbLzssOutputSize(const uint8_t* stream, size_t size, uint64_t limit) {
    const uint8_t* in = stream;
    const uint8_t* const end = stream + size;
    uint64_t out = 0;
    while (in < end && out < limit) {
        unsigned flags = *in++;
        for (int item = 0; item < 8 && in < end; ++item, flags >>= 1) {
            if (flags & 1) {
                ++in;
                ++out;
                continue;
            }
            if (end - in < 2) return std::min(out, limit);
            out += (in[1] & 0x0Fu) + 3;
            in += 2;
        }
    }
    return std::min(out, limit);
}

// The ring is kept as the last 4096 bytes of a linear window: a reference to ring
// position p made when n bytes have come out names the byte written `distance` bytes ago,
// distance = (4078 + n - p) mod 4096 with 0 standing for 4096 (the slot about to be
// overwritten). The window starts with 4096 zeros, the ring's initial bytes, so every
// distance lands inside it. Once the window is full its new part is handed over and the
// last 4096 bytes move to the front.
uint64_t AkbLzssDecode(const uint8_t* stream, size_t size, uint64_t limit, IAkbOutput& output) {
    std::unique_ptr<uint8_t[]> window(new uint8_t[kRingSize + kChunk + kSlack]);
    uint8_t* const w = window.get();
    std::memset(w, 0, kRingSize);
    size_t pos = kRingSize;
    uint64_t handed = 0;

    auto handOver = [&] {
        size_t fresh = pos - kRingSize;
        size_t give = static_cast<size_t>(std::min<uint64_t>(fresh, limit - handed));
        if (give > 0) output.Put(w + kRingSize, give);
        handed += give;
        std::memmove(w, w + pos - kRingSize, kRingSize);
        pos = kRingSize;
    };

    const uint8_t* in = stream;
    const uint8_t* const end = stream + size;
    while (in < end && handed + (pos - kRingSize) < limit) {
        unsigned flags = *in++;
        // Eight literals in a row, common where a picture is noisy: one copy.
        if (flags == 0xFF && end - in >= 8) {
            std::memcpy(w + pos, in, 8);
            in += 8;
            pos += 8;
            if (pos >= kRingSize + kChunk) handOver();
            continue;
        }
        for (int item = 0; item < 8; ++item, flags >>= 1) {
            if (in == end) break;
            if (flags & 1) {
                w[pos++] = *in++;
            } else {
                if (end - in < 2) {  // a reference cut in half: the stream is over
                    in = end;
                    break;
                }
                size_t position = in[0] | ((in[1] & 0xF0u) << 4);
                size_t length = (in[1] & 0x0Fu) + 3;
                in += 2;
                uint64_t produced = handed + (pos - kRingSize);
                size_t distance = ((kRingStart + produced) - position) & kRingMask;
                if (distance == 0) distance = kRingSize;
                uint8_t* to = w + pos;
                const uint8_t* from = to - distance;
                // Copies may write a few bytes past the length (the window has room for
                // them); what follows overwrites them, or they are never handed over.
                if (distance >= kMaxLength) {
                    std::memcpy(to, from, kMaxLength);
                } else if (distance >= 8) {
                    // Each step of eight reads bytes at least eight behind: no overlap.
                    for (size_t k = 0; k < length; k += 8) std::memcpy(to + k, from + k, 8);
                } else if (distance == 1) {
                    std::memset(to, *from, kMaxLength);  // a run of one byte
                } else {
                    // The copy repeats bytes it has just written.
                    for (size_t k = 0; k < length; ++k) to[k] = from[k];
                }
                pos += length;
            }
            if (pos >= kRingSize + kChunk) handOver();
        }
    }
    handOver();
    return handed;
}
