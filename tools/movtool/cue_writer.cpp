/*
 * Parses the text of cue lists into records and lays records out as the bytes of a cue file.
 * ParseCueList splits one comma-separated list into CueRecords; BuildCueFile takes all the lists,
 * checks every name against its field and then fills one zeroed buffer. The two share no state,
 * and BuildCueFile writes record types and frame numbers as it gets them.
 */
#include "tools/movtool/cue_writer.h"

#include <cstdlib>

namespace movtool {
namespace {

// These sizes depend on each other: the name starts at byte 4, so 4 + 526 gives the table's offset
// 530, and a record is three u32 values plus the sound field, 12 + 264 = 276.
constexpr size_t kNameField = 526;
constexpr size_t kTableOffset = 530;
constexpr size_t kRecordSize = 276;
constexpr size_t kSoundField = 264;

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

bool ParseNumber(const std::string& text, uint32_t* value) {
    // 4294967295 has ten digits, so the length limit keeps strtoull from overflowing and leaves
    // 4294967296 to 9999999999 for the range check below.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10) return false;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull) return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

bool ParseCueList(const std::string& text, CueList* list, std::string* error) {
    list->clear();
    size_t start = 0;
    // The comparison includes the end of the text, so empty text or a trailing comma yields an
    // empty item, which is refused.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(start, comma - start);
        CueRecord r;
        // Used only by the last form, so a name such as sound:A-1 keeps its dash.
        const size_t dash = item.find('-');
        if (item == "end") {
            r.type = 3;
        } else if (item == "loop") {
            r.type = 4;
        } else if (item.rfind("sound:", 0) == 0 && item.size() > 6) {
            r.type = 5;
            r.sound = item.substr(6);
        } else if (item.rfind("type:", 0) == 0 && ParseNumber(item.substr(5), &r.type)) {
        } else if (dash != std::string::npos && ParseNumber(item.substr(0, dash), &r.first) &&
                   ParseNumber(item.substr(dash + 1), &r.last)) {
            r.type = 0;
        } else {
            *error = "a cue is F-L, sound:NAME, end, loop or type:N, not \"" + item + "\"";
            return false;
        }
        list->push_back(r);
        start = comma + 1;
    }
    return true;
}

bool BuildCueFile(const std::string& movie, const std::vector<CueList>& lists, std::vector<uint8_t>& out,
                  std::string* error) {
    if (movie.empty() || movie.size() >= kNameField) {
        *error = "the movie's name needs 1 to 525 bytes";
        return false;
    }
    if (lists.empty()) {
        *error = "a cue file needs at least one list";
        return false;
    }
    for (const CueList& list : lists)
        for (const CueRecord& r : list)
            if (r.sound.size() >= kSoundField) {
                *error = "the sound name \"" + r.sound + "\" is longer than 263 bytes";
                return false;
            }
    size_t size = kTableOffset + 4 * lists.size();
    for (const CueList& list : lists) size += kRecordSize * list.size();
    // The zero fill supplies the leading u32, the NUL after each name and the padding.
    out.assign(size, 0);
    for (size_t i = 0; i < movie.size(); ++i) out[4 + i] = static_cast<uint8_t>(movie[i]);
    size_t at = kTableOffset + 4 * lists.size();
    for (size_t l = 0; l < lists.size(); ++l) {
        // With two lists the first starts at 530 + 8 = 538; if it holds three records, the second
        // starts at 538 + 828 = 1366.
        PutU32(out, kTableOffset + 4 * l, static_cast<uint32_t>(at));
        for (const CueRecord& r : lists[l]) {
            PutU32(out, at, r.type);
            PutU32(out, at + 4, r.first);
            PutU32(out, at + 8, r.last);
            for (size_t i = 0; i < r.sound.size(); ++i) out[at + 12 + i] = static_cast<uint8_t>(r.sound[i]);
            at += kRecordSize;
        }
    }
    return true;
}

}  // namespace movtool
