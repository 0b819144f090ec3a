#include "app/lzss.h"

#include <cstring>

namespace {

constexpr size_t kRingSize = 4096;
constexpr size_t kRingMask = kRingSize - 1;
constexpr size_t kRingStart = 4078;

}  // namespace

// The ring holds nothing but the last 4096 bytes of output (or its initial zeros), so
// the decoder reads references from the output itself: a reference to ring position p
// made while the ring's write index is r names the byte written `distance` bytes ago,
// where distance = (r - p) mod 4096 and 0 stands for 4096 (the ring slot about to be
// overwritten). Bytes from before the start of the output are the ring's initial zeros.
size_t LzssDecode(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize) {
    const uint8_t* in = input;
    const uint8_t* const end = input + inputSize;
    size_t out = 0;
    unsigned flags = 0;
    while (in < end && out < outputSize) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            flags = *in++ | 0xFF00u;
            if (in == end) break;
        }
        if (flags & 1) {
            output[out++] = *in++;
            continue;
        }
        if (end - in < 2) break;  // a reference cut in half: the stream is damaged
        unsigned b0 = in[0];
        unsigned b1 = in[1];
        in += 2;
        size_t position = b0 | ((b1 & 0xF0u) << 4);
        size_t length = (b1 & 0x0Fu) + 3;
        size_t distance = ((kRingStart + out) - position) & kRingMask;
        if (distance == 0) distance = kRingSize;
        if (length > outputSize - out) length = outputSize - out;
        if (distance <= out && distance >= length) {
            // Whole source in earlier output and no overlap with this copy.
            std::memcpy(output + out, output + out - distance, length);
            out += length;
            continue;
        }
        // Byte by byte: the copy may repeat bytes it has just written, or reach back
        // into the ring's initial zeros.
        for (size_t k = 0; k < length; ++k, ++out) output[out] = distance <= out ? output[out - distance] : 0;
    }
    if (out < outputSize) std::memset(output + out, 0, outputSize - out);
    return out;
}

uint64_t LzssMaxOutput(uint64_t inputSize) {
    // A group is one flag byte and up to eight two-byte references of 18 bytes each.
    uint64_t groups = inputSize / 17;
    uint64_t rest = inputSize % 17;
    uint64_t restReferences = rest == 0 ? 0 : (rest - 1) / 2;
    return groups * 144 + restReferences * 18;
}
