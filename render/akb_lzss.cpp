#include "render/akb_lzss.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kRingSize = 4096;
constexpr size_t kRingMask = kRingSize - 1;
constexpr size_t kRingStart = 4078;
constexpr size_t kMaxLength = 18;
// A group (one flag byte and its eight items) writes at most this much.
constexpr size_t kGroupMax = 8 * kMaxLength;
// Output collected before it is handed over; the ring's 4096 bytes stay in front of it.
constexpr size_t kChunk = 64 * 1024;
// Room after the chunk for the group that crosses its end, and for copies that run a
// few bytes past their length.
constexpr size_t kSlack = kGroupMax + 32;

// Copies `length` (3..18) bytes from `distance` bytes back; may write up to 18 bytes,
// whatever the length: the window has room for them, and what follows overwrites them
// (or they are never handed over).
inline void CopyReference(uint8_t* to, size_t distance, size_t length) {
    const uint8_t* from = to - distance;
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
}

}  // namespace

// The ring is kept as the last 4096 bytes of a linear window: a reference to ring
// position p made when n bytes have come out names the byte written `distance` bytes ago,
// distance = (4078 + n - p) mod 4096 with 0 standing for 4096 (the slot about to be
// overwritten). The window starts with 4096 zeros, the ring's initial bytes, so every
// distance lands inside it. Once the chunk is full its new part is handed over and the
// last 4096 bytes move to the front.
uint64_t AkbLzssDecode(const uint8_t* stream, size_t size, uint64_t limit, IAkbOutput& output) {
    std::unique_ptr<uint8_t[]> window(new uint8_t[kRingSize + kChunk + kSlack]);
    uint8_t* const w = window.get();
    std::memset(w, 0, kRingSize);
    size_t pos = kRingSize;
    uint64_t handed = 0;  // bytes handed over; the window holds pos - kRingSize more

    auto handOver = [&] {
        const size_t fresh = pos - kRingSize;
        const size_t give = static_cast<size_t>(std::min<uint64_t>(fresh, limit - handed));
        if (give > 0) output.Put(w + kRingSize, give);
        handed += give;
        std::memmove(w, w + pos - kRingSize, kRingSize);
        pos = kRingSize;
    };

    const uint8_t* in = stream;
    const uint8_t* const end = stream + size;
    // The position on the ring that the next output byte takes, as the distance sum needs it.
    auto ringBase = [&] { return kRingStart + static_cast<size_t>(handed) + (pos - kRingSize); };
    while (in < end && handed + (pos - kRingSize) < limit) {
        if (pos >= kRingSize + kChunk) handOver();
        unsigned flags = *in++;
        if (end - in >= 16) {
            // A whole group's bytes are there: no checks on the input inside it.
            if (flags == 0xFF) {  // eight literals, common where a picture is noisy
                std::memcpy(w + pos, in, 8);
                in += 8;
                pos += 8;
                continue;
            }
            const size_t base = ringBase() - pos;  // ring position of window byte i: base + i
            for (int item = 0; item < 8; ++item, flags >>= 1) {
                if (flags & 1) {
                    w[pos++] = *in++;
                    continue;
                }
                const size_t position = in[0] | ((in[1] & 0xF0u) << 4);
                const size_t length = (in[1] & 0x0Fu) + 3;
                in += 2;
                size_t distance = (base + pos - position) & kRingMask;
                if (distance == 0) distance = kRingSize;
                CopyReference(w + pos, distance, length);
                pos += length;
            }
            continue;
        }
        for (int item = 0; item < 8 && in < end; ++item, flags >>= 1) {
            if (flags & 1) {
                w[pos++] = *in++;
                continue;
            }
            if (end - in < 2) {  // a reference cut in half: the stream is over
                in = end;
                break;
            }
            const size_t position = in[0] | ((in[1] & 0xF0u) << 4);
            const size_t length = (in[1] & 0x0Fu) + 3;
            in += 2;
            size_t distance = (ringBase() - position) & kRingMask;
            if (distance == 0) distance = kRingSize;
            CopyReference(w + pos, distance, length);
            pos += length;
        }
    }
    handOver();
    return handed;
}
