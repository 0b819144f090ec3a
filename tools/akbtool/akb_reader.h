// Reads AKB pictures through the game's own decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/akbtool/picture.h"

namespace akbtool {

// Decodes the bytes of one AKB file as the game loads a picture into a new layer (mode
// 0): a picture of the file's full size, transparent black where nothing is stored or
// filled. An "AKB+" file gives its own difference picture; its base is not read. False,
// with what is wrong in *error, for a file that is no picture, a damaged one, one
// without pixels, or one larger than the game's largest layer (refused before anything
// is decoded or made).
bool DecodeAkb(const std::vector<uint8_t>& bytes, Picture& out, std::string* error);

}  // namespace akbtool
