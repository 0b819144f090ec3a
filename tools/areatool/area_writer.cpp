/*
 * Converts area records to file bytes and to and from their text form. ParseAreaText splits the
 * text into lines and reads each id through ParseId; EncodeAreaFile then writes the records behind
 * their count. FormatAreaText goes the other way and picks an id form that ParseId accepts again.
 */
#include "tools/areatool/area_writer.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "tools/common/text_form.h"

namespace areatool {

namespace {

using tooltext::ParseInt32;
using tooltext::PutLe32;

// "2:5" gives 2 * 256 + 5 = 517. Without a colon any 32-bit integer passes, negative ones
// included. A second colon fails, because ParseInt32 wants the whole word to be a number. *id is
// set only on success.
bool ParseId(const std::string& word, int32_t* id) {
    const size_t colon = word.find(':');
    if (colon == std::string::npos) return ParseInt32(word, id);
    int32_t group = 0, index = 0;
    if (!ParseInt32(word.substr(0, colon), &group) || !ParseInt32(word.substr(colon + 1), &index)) return false;
    if (group < 0 || group > 255 || index < 0 || index > 255) return false;
    *id = group * 256 + index;
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeAreaFile(const std::vector<AREA_RECORD>& records) {
    std::vector<uint8_t> out;
    out.reserve(4 + records.size() * sizeof(AREA_RECORD));
    PutLe32(out, static_cast<int32_t>(records.size()));
    for (const AREA_RECORD& r : records) {
        PutLe32(out, r.id);
        PutLe32(out, r.left);
        PutLe32(out, r.top);
        PutLe32(out, r.right);
        PutLe32(out, r.bottom);
    }
    return out;
}

bool ParseAreaText(const std::string& text, std::vector<AREA_RECORD>& records, std::string* error) {
    // Collected apart and moved out at the end, so a bad line leaves the caller's records
    // untouched.
    std::vector<AREA_RECORD> parsed;
    std::istringstream lines(text);
    std::string line;
    // Counts blank and comment lines too, so the number in an error matches the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::vector<std::string> w = tooltext::Words(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            if (error) *error = std::to_string(number) + ": " + what;
            return false;
        };
        if (w.size() != 5) return fail("an area is ID LEFT TOP RIGHT BOTTOM");
        AREA_RECORD r{};
        if (!ParseId(w[0], &r.id)) return fail("bad area id " + w[0]);
        int32_t* fields[] = {&r.left, &r.top, &r.right, &r.bottom};
        for (int i = 0; i < 4; ++i)
            if (!ParseInt32(w[1 + i], fields[i])) return fail("bad coordinate " + w[1 + i]);
        parsed.push_back(r);
    }
    records = std::move(parsed);
    return true;
}

std::string FormatAreaText(const std::vector<AREA_RECORD>& records) {
    std::string out;
    char line[96];
    for (const AREA_RECORD& r : records) {
        // Only ids whose two halves fit 0 to 255 are split: 517 prints as 2:5. An id of -1 would
        // split into 0:-1, which ParseId refuses, so it prints plain.
        if (r.id >= 0 && r.id <= 0xFFFF)
            std::snprintf(line, sizeof line, "%" PRId32 ":%" PRId32, r.id / 256, r.id % 256);
        else
            std::snprintf(line, sizeof line, "%" PRId32, r.id);
        out += line;
        std::snprintf(line, sizeof line, " %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 "\n", r.left, r.top, r.right,
                      r.bottom);
        out += line;
    }
    return out;
}

}  // namespace areatool
