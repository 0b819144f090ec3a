// Makes face-sequence files, which the game's face-sequence player reads: a 12-byte
// header {count, type, delay in ms} and 792-byte entries {position, zoom, has extra,
// body, face and extra names in 260-byte fields}, little-endian.
//
// The text form: the first line "TYPE DELAY"; then one entry a line,
// "POSITION ZOOM BODY FACE [EXTRA]" with the names in UTF-8 (stored in Shift-JIS), "-"
// for an empty name; an entry with an EXTRA has its has-extra field 1. Blank lines and
// everything after '#' are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/face_voice.h"

namespace facetool {

// The file bytes of the sequence. Names longer than their field are cut to it (a field
// then has no 0).
std::vector<uint8_t> EncodeFaceSequence(const FACE_SEQUENCE& sequence);

// False, with "LINE: what" in *error, when the text is not a sequence.
bool ParseFaceText(const std::string& text, FACE_SEQUENCE& sequence, std::string* error);

}  // namespace facetool
