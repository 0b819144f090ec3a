// Writes cue files: the cue lists of a movie (frame ranges, loops, list ends, sound
// cues) in the form the movie players read.
//
// Form: u32 0; the movie member's name, NUL-terminated, in 526 bytes; at offset 530 the
// u32 offsets of the lists; then the lists, each a sequence of 276-byte records {u32
// type, u32 first frame, u32 last frame, sound name NUL-terminated in 264 bytes}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace movtool {

struct CueRecord {
    uint32_t type = 3;  // 0 frames, 3 end, 4 loop, 5 sound; others are skipped
    uint32_t first = 0, last = 0;
    std::string sound;
};
using CueList = std::vector<CueRecord>;

// Reads one list from its text: records separated by commas, each "F-L" (frames F to
// L), "sound:NAME", "end", "loop" or "type:N". False with the reason in *error.
bool ParseCueList(const std::string& text, CueList* list, std::string* error);

// The cue file's bytes. False, with the reason, for a name that does not fit its field
// or no list at all. Lists are written as given: one without an end record stays so
// (for tests of damaged files).
bool BuildCueFile(const std::string& movie, const std::vector<CueList>& lists, std::vector<uint8_t>& out,
                  std::string* error);

}  // namespace movtool
