// The one product table behind every blend: T[a][b] = floor(a × b / 255).
#pragma once

#include <array>
#include <cstdint>

using MULTIPLY_TABLE = std::array<std::array<uint8_t, 256>, 256>;

// Built at compile time, so it is complete before any layer exists and is read by every
// thread without locking. T[255][b] = b and T[0][b] = 0; rows 145, 200 and 240 are also
// the sepia tone of ILayer::ToneMap.
extern const MULTIPLY_TABLE MultiplyTable;

// floor(a × b / 255) for a, b in 0..255 without a division: the same value as
// MultiplyTable[a][b] (a test checks every pair). The vector row loops use this form,
// because a table read cannot be done for several channels at once.
constexpr unsigned MulDiv255(unsigned a, unsigned b) {
    unsigned x = a * b;
    return (x + 1 + (x >> 8)) >> 8;
}
