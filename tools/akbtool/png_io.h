// PNG files through libpng, as 8-bit sRGB pixels with straight alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/akbtool/picture.h"

namespace akbtool {

// False, with libpng's reason in *error, when the bytes are no PNG picture it can read
// or the picture is larger than 65535 × 65535.
bool DecodePng(const uint8_t* data, size_t size, Picture& out, std::string* error);
bool EncodePng(const Picture& picture, std::vector<uint8_t>& out, std::string* error);

// The same on files (native paths).
bool ReadPngFile(const std::string& path, Picture& out, std::string* error);
bool WritePngFile(const std::string& path, const Picture& picture, std::string* error);

}  // namespace akbtool
