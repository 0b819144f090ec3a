/*
 * Checks the picture's name, then lays the four integers and the name at fixed offsets in a zeroed
 * record; a refused name leaves the output untouched.
 */
#include "tools/popuptool/popup_writer.h"

#include <cstring>

namespace popuptool {

namespace {
constexpr size_t kRecordSize = 276;
constexpr size_t kNameSize = 260;

void PutInt(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
}  // namespace

bool EncodePopupDefinition(const PopupDefinition& definition, std::vector<uint8_t>& bytes, std::string* error) {
    if (definition.picture.size() >= kNameSize) {
        if (error) *error = "the picture's name is longer than 259 bytes";
        return false;
    }
    // A reader would take an embedded zero for the end of the name.
    if (definition.picture.find('\0') != std::string::npos) {
        if (error) *error = "the picture's name holds a zero byte";
        return false;
    }
    // The zero fill also terminates the name: 259 bytes occupy offsets 16 to 274, leaving 275
    // zero.
    bytes.assign(kRecordSize, 0);
    PutInt(&bytes[0], definition.x);
    PutInt(&bytes[4], definition.y);
    PutInt(&bytes[8], definition.centerX);
    PutInt(&bytes[12], definition.centerY);
    std::memcpy(&bytes[16], definition.picture.data(), definition.picture.size());
    return true;
}

}  // namespace popuptool
