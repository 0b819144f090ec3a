// Makes area files, the hit areas of screen parts: a little-endian u32 count followed by
// that many 20-byte records {id, left, top, right, bottom}, tested in file order.
//
// The text form has one area per line, "ID LEFT TOP RIGHT BOTTOM" in decimal (negative
// values allowed); ID may also be written GROUP:INDEX for GROUP × 256 + INDEX (each
// 0-255). Blank lines and everything after '#' are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/area_map.h"

namespace areatool {

// The file bytes of the records, in the order given.
std::vector<uint8_t> EncodeAreaFile(const std::vector<AREA_RECORD>& records);

// False, with "LINE: what" in *error, when a line is not an area.
bool ParseAreaText(const std::string& text, std::vector<AREA_RECORD>& records, std::string* error);

// The text form of the records, one line each, ids as GROUP:INDEX.
std::string FormatAreaText(const std::vector<AREA_RECORD>& records);

}  // namespace areatool
