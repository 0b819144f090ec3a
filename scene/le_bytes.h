// The little-endian integers of the game's data files (area maps, face sequences, pop-up
// picture definitions).
#pragma once

#include <cstdint>

inline int32_t ReadLe32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}
