// Makes AKB pictures: the header, the delta filter over the stored rectangle (rows from
// the bottom up) and the LZSS stream of the archive packer's matcher, which speaks the
// same stream as the game's picture decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_defs.h"
#include "tools/akbtool/picture.h"

namespace akbtool {

struct AkbOptions {
    // Three-byte pixels (flag bit 30) with one alpha for all of them: `alpha`, or with
    // -1 the alpha that every stored pixel shares.
    bool rgb = false;
    int alpha = -1;
    // The stored rectangle; the whole picture unless given. One without pixels stores
    // nothing.
    bool hasRect = false;
    RECT rect{};
    // Fill the area outside the stored rectangle with this colour (flag bit 31).
    bool fill = false;
    uint32_t fillColor = 0;
    // Not empty: an "AKB+" difference picture over the base of this name (Shift-JIS).
    std::string baseName;
};

// False, with what is wrong in *error, for a picture larger than 65535 × 65535 or
// without pixels, a stored rectangle outside the picture, three-byte pixels whose alpha
// differs, or a base name that is empty before its "." or longer than 31 bytes.
bool EncodeAkb(const Picture& picture, const AkbOptions& options, std::vector<uint8_t>& out, std::string* error);

}  // namespace akbtool
