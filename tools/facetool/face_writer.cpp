/*
 * Turns the text form of a face sequence into a FACE_SEQUENCE, and that into file bytes.
 * ParseFaceText takes the first line with words as the header and each later one as an entry,
 * converting names through ParseName. EncodeFaceSequence writes the header and then the entries,
 * with PutName keeping each name field at a fixed width.
 */
#include "tools/facetool/face_writer.h"

#include <algorithm>
#include <sstream>

#include "platform/sjis.h"
#include "tools/common/text_form.h"

namespace facetool {

namespace {

using tooltext::ParseInt32;
using tooltext::PutLe32;

// Always appends exactly kNameField bytes, since the fields after it are found by position: a
// 5-byte name is followed by 255 zeros.
void PutName(std::vector<uint8_t>& out, const std::string& name) {
    const size_t n = std::min(name.size(), FACE_SEQUENCE::kNameField);
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
    out.insert(out.end(), FACE_SEQUENCE::kNameField - n, 0);
}

// Words never yields an empty word, hence "-" for an empty name. Use *name only when the result is
// true.
bool ParseName(const std::string& word, std::string* name) {
    if (word == "-") {
        name->clear();
        return true;
    }
    bool ok = false;
    *name = plat::Utf8ToSjis(word, &ok);
    return ok;
}

}  // namespace

std::vector<uint8_t> EncodeFaceSequence(const FACE_SEQUENCE& sequence) {
    std::vector<uint8_t> out;
    out.reserve(FACE_SEQUENCE::kHeaderSize + FACE_SEQUENCE::kEntrySize * sequence.entries.size());
    PutLe32(out, static_cast<int32_t>(sequence.entries.size()));
    PutLe32(out, sequence.type);
    PutLe32(out, sequence.delay);
    for (const FACE_SEQUENCE_ENTRY& e : sequence.entries) {
        PutLe32(out, e.position);
        PutLe32(out, e.zoom);
        // Written as the record has it, not worked out from whether extra is empty.
        PutLe32(out, e.hasExtra);
        PutName(out, e.body);
        PutName(out, e.face);
        PutName(out, e.extra);
    }
    return out;
}

bool ParseFaceText(const std::string& text, FACE_SEQUENCE& sequence, std::string* error) {
    // Filled apart from the caller's sequence, which changes only once the whole text has parsed.
    FACE_SEQUENCE parsed;
    bool header = false;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::vector<std::string> w = tooltext::Words(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            if (error) *error = std::to_string(number) + ": " + what;
            return false;
        };
        if (!header) {
            if (w.size() != 2 || !ParseInt32(w[0], &parsed.type) || !ParseInt32(w[1], &parsed.delay))
                return fail("the first line is TYPE DELAY");
            header = true;
            continue;
        }
        if (w.size() != 4 && w.size() != 5) return fail("an entry is POSITION ZOOM BODY FACE [EXTRA]");
        FACE_SEQUENCE_ENTRY e;
        if (!ParseInt32(w[0], &e.position)) return fail("bad position " + w[0]);
        if (!ParseInt32(w[1], &e.zoom)) return fail("bad zoom " + w[1]);
        if (!ParseName(w[2], &e.body) || !ParseName(w[3], &e.face) || (w.size() == 5 && !ParseName(w[4], &e.extra)))
            return fail("a name that Shift-JIS cannot hold");
        // The word count decides, not the name: an EXTRA of "-" gives 1 with an empty name.
        e.hasExtra = w.size() == 5 ? 1 : 0;
        parsed.entries.push_back(std::move(e));
    }
    // Reached when the text holds nothing but blank lines and comments. A header without entries
    // is accepted and encodes with count 0.
    if (!header) {
        if (error) *error = "1: the first line is TYPE DELAY";
        return false;
    }
    sequence = std::move(parsed);
    return true;
}

}  // namespace facetool
