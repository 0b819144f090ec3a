#include "core/lzss.h"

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
    while (in < end && out < outputSize) {
        unsigned flags = *in++;
        // Eight literals in a row, common in data that packs poorly: one copy.
        if (flags == 0xFF && end - in >= 8 && outputSize - out >= 8) {
            std::memcpy(output + out, in, 8);
            in += 8;
            out += 8;
            continue;
        }
        for (int item = 0; item < 8; ++item, flags >>= 1) {
            if (in == end || out == outputSize) goto done;
            if (flags & 1) {
                output[out++] = *in++;
                continue;
            }
            if (end - in < 2) goto done;  // a reference cut in half: the stream is damaged
            unsigned b0 = in[0];
            unsigned b1 = in[1];
            in += 2;
            size_t position = b0 | ((b1 & 0xF0u) << 4);
            size_t length = (b1 & 0x0Fu) + 3;
            size_t distance = ((kRingStart + out) - position) & kRingMask;
            if (distance == 0) distance = kRingSize;
            if (distance <= out && distance >= 18 && outputSize - out >= 18) {
                // A fixed-size copy is cheaper than one of the exact length; the bytes
                // past the length are overwritten by what follows, or zero-filled.
                std::memcpy(output + out, output + out - distance, 18);
                out += length;
                continue;
            }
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
    }
done:
    if (out < outputSize) std::memset(output + out, 0, outputSize - out);
    return out;
}

uint64_t LzssMaxOutput(uint64_t inputSize) {
    // A full group is one flag byte and eight two-byte references of 18 bytes each: 144
    // bytes from 17. What is left after the full groups is one more flag byte and as
    // many references as fit, and a last single byte still makes a literal.
    uint64_t groups = inputSize / 17;
    uint64_t rest = inputSize % 17;
    if (rest == 0) return groups * 144;
    uint64_t items = rest - 1;
    return groups * 144 + (items / 2) * 18 + items % 2;
}
