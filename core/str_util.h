// String helpers over Shift-JIS byte strings: growing formatted strings, string-table
// lookup, path splitting and a substring search that respects double-byte characters.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

// A lead byte and the byte after it form one character; the second byte is never a
// separator on its own.
inline bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AppendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string FormatStringV(const char* format, va_list args);

// The text of a string-table entry; empty when there is no such entry.
std::string LoadStringResource(unsigned id);

// Appends "\" to `text` itself when its last byte is not 0x5C, and answers a copy.
std::string AppendBackslash(std::string& text);

// First position of `needle` in `haystack` that starts on a character boundary.
size_t FindSjis(const std::string& haystack, const std::string& needle);

// Equal but for the case of ASCII letters, as picture names are compared; both bytes of
// a double-byte character are compared as they are, so two different kana never pass
// for one name.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b);

class CPath {
public:
    CPath() = default;
    explicit CPath(const std::string& text) : m_Text(text) {}

    void Clear() {
        m_Components.clear();
        m_Text.clear();
    }
    std::string& Text() { return m_Text; }
    const std::string& Text() const { return m_Text; }
    const std::vector<std::string>& Components() const { return m_Components; }

    // The parts that _splitpath gives: "C:", "\dir\", "name" (no extension), ".ext".
    std::string GetDrive() const;
    std::string GetDir() const;
    std::string GetFileName() const;
    std::string GetExtension() const;
    std::string GetDirectory() const { return GetDrive() + GetDir(); }
    // Appends the backslash to the path's own text when missing; answers a copy.
    std::string AppendBackslash() { return ::AppendBackslash(m_Text); }
    // Fills the component list from the directory part; a component still open at the
    // end of the directory part is dropped.
    void Split();

private:
    std::string m_Text;
    std::vector<std::string> m_Components;
};
