#include "tools/facetool/face_writer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "platform/sjis.h"

namespace facetool {

namespace {

void PutLe32(std::vector<uint8_t>& out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutName(std::vector<uint8_t>& out, const std::string& name) {
    const size_t n = std::min(name.size(), FACE_SEQUENCE::kNameField);
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
    out.insert(out.end(), FACE_SEQUENCE::kNameField - n, 0);
}

bool ParseInt(const std::string& word, int32_t* value) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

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
        PutLe32(out, e.hasExtra);
        PutName(out, e.body);
        PutName(out, e.face);
        PutName(out, e.extra);
    }
    return out;
}

bool ParseFaceText(const std::string& text, FACE_SEQUENCE& sequence, std::string* error) {
    FACE_SEQUENCE parsed;
    bool header = false;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            if (error) *error = std::to_string(number) + ": " + what;
            return false;
        };
        if (!header) {
            if (w.size() != 2 || !ParseInt(w[0], &parsed.type) || !ParseInt(w[1], &parsed.delay))
                return fail("the first line is TYPE DELAY");
            header = true;
            continue;
        }
        if (w.size() != 4 && w.size() != 5) return fail("an entry is POSITION ZOOM BODY FACE [EXTRA]");
        FACE_SEQUENCE_ENTRY e;
        if (!ParseInt(w[0], &e.position)) return fail("bad position " + w[0]);
        if (!ParseInt(w[1], &e.zoom)) return fail("bad zoom " + w[1]);
        if (!ParseName(w[2], &e.body) || !ParseName(w[3], &e.face) || (w.size() == 5 && !ParseName(w[4], &e.extra)))
            return fail("a name that Shift-JIS cannot hold");
        e.hasExtra = w.size() == 5 ? 1 : 0;
        parsed.entries.push_back(std::move(e));
    }
    if (!header) {
        if (error) *error = "1: the first line is TYPE DELAY";
        return false;
    }
    sequence = std::move(parsed);
    return true;
}

}  // namespace facetool
