/*
 * Formats text, looks up strings and takes Shift-JIS text and paths apart. The formatting
 * functions all end in FormatStringV, which retries with a larger buffer. The scanning loops step
 * over a lead byte together with its trail byte, because a trail byte can have the value of a
 * backslash or an ASCII letter. CPath works its parts out from the text on each call, while its
 * component list changes only through Split and Clear.
 */
#include "core/str_util.h"

#include <cstdio>
#include <memory>

#include "res/string_table.h"

std::string FormatStringV(const char* format, va_list args) {
    // Grow the buffer in steps of 4096 bytes until the text fits: messages have no limit.
    size_t size = 4096;
    for (;;) {
        std::unique_ptr<char[]> buffer(new char[size]);
        // vsnprintf uses up the list it is given, so each pass takes a fresh copy and `args` stays
        // usable for the next.
        va_list copy;
        va_copy(copy, args);
        int n = std::vsnprintf(buffer.get(), size, format, copy);
        va_end(copy);
        // n leaves out the terminating zero, so a text of exactly 4096 bytes fails here and takes
        // a second pass with 8192.
        if (n >= 0 && static_cast<size_t>(n) < size) return std::string(buffer.get(), static_cast<size_t>(n));
        // A negative result is retried like a short buffer; the limit of 16 MiB keeps a lasting
        // format error from looping forever.
        if (n < 0 && size >= (1u << 24)) return std::string();
        size += 4096;
    }
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = FormatStringV(format, args);
    va_end(args);
    return s;
}

void AppendFormat(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    text += FormatStringV(format, args);
    va_end(args);
}

std::string LoadStringResource(unsigned id) {
    std::string text;
    if (!res::FindString(id, &text)) return std::string();
    return text;
}

std::string AppendBackslash(std::string& text) {
    if (text.empty() || text.back() != '\\') text += '\\';
    return text;
}

size_t FindSjis(const std::string& haystack, const std::string& needle) {
    size_t n = haystack.size(), k = needle.size();
    // The sizes are unsigned: without this test n - k would wrap round to a huge bound.
    if (n < k) return std::string::npos;
    size_t i = 0;
    while (i <= n - k) {
        if (haystack.compare(i, k, needle) == 0) return i;
        i += IsSjisLead(static_cast<unsigned char>(haystack[i])) ? 2 : 1;
    }
    return std::string::npos;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (IsSjisLead(static_cast<unsigned char>(a[i]))) {
            // Equal sizes make the bound on `a` hold for `b` too; a lead byte that ends the text
            // is compared alone.
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) return false;
            ++i;
        } else if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

namespace {

// Splits like _splitpath: the drive is "X:" at the start; the directory runs to the last
// separator (outside double-byte characters); the extension starts at the last dot after it.
struct PathParts {
    size_t driveEnd = 0;
    size_t dirEnd = 0;
    size_t extStart = 0;
};

PathParts SplitParts(const std::string& s) {
    PathParts p;
    if (s.size() >= 2 && s[1] == ':') p.driveEnd = 2;
    size_t lastSep = std::string::npos;
    size_t lastDot = std::string::npos;
    for (size_t i = p.driveEnd; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsSjisLead(c)) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') {
            lastSep = i;
            // A dot before a separator belongs to a directory name, so "a.b\c" has no extension.
            lastDot = std::string::npos;
        } else if (c == '.') {
            lastDot = i;
        }
    }
    // For "C:\dir\name.ogg" driveEnd is 2, dirEnd 7 and extStart 11; with no separator the
    // directory part is empty.
    p.dirEnd = lastSep == std::string::npos ? p.driveEnd : lastSep + 1;
    p.extStart = lastDot == std::string::npos ? s.size() : lastDot;
    return p;
}

}  // namespace

std::string CPath::GetDrive() const { return m_Text.substr(0, SplitParts(m_Text).driveEnd); }

std::string CPath::GetDir() const {
    PathParts p = SplitParts(m_Text);
    return m_Text.substr(p.driveEnd, p.dirEnd - p.driveEnd);
}

std::string CPath::GetFileName() const {
    PathParts p = SplitParts(m_Text);
    return m_Text.substr(p.dirEnd, p.extStart - p.dirEnd);
}

std::string CPath::GetExtension() const { return m_Text.substr(SplitParts(m_Text).extStart); }

void CPath::Split() {
    m_Components.clear();
    std::string dir = GetDir();
    std::string current;
    for (size_t i = 0; i < dir.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(dir[i]);
        if (IsSjisLead(c)) {
            current += dir[i];
            if (i + 1 < dir.size()) current += dir[i + 1];
            ++i;
        } else if (c == '/' || c == '\\') {
            // Leading and doubled separators add no empty component.
            if (!current.empty()) m_Components.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(c);
        }
    }
}
