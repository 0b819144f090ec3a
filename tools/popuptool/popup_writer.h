// The pop-up picture's definition record: 276 bytes, x, y, the zoom centre's x and y as
// little-endian 32-bit integers, then the picture's name, zero-terminated, in 260 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace popuptool {

struct PopupDefinition {
    int32_t x = 0, y = 0;
    int32_t centerX = 0, centerY = 0;
    std::string picture;
};

// The record's bytes; false with the reason for a name of 260 bytes or more, or one
// with a zero byte in it.
bool EncodePopupDefinition(const PopupDefinition& definition, std::vector<uint8_t>& bytes, std::string* error);

}  // namespace popuptool
