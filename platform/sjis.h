// Conversions between the game's Shift-JIS (code page 932) byte strings and the
// UTF-8 / UTF-32 that Linux and SDL speak. Only the platform layer converts.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Lead bytes of a double-byte character in code page 932.
inline bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

// Undecodable bytes become U+FFFD; the conversion never fails.
std::string SjisToUtf8(const std::string& sjis);
std::u32string SjisToUtf32(const std::string& sjis);

// Characters that code page 932 cannot hold become '?'; ok (when given) tells whether all fitted.
std::string Utf8ToSjis(const std::string& utf8, bool* ok = nullptr);

// The Unicode character of one character code as the glyph functions take it: a single
// byte 0x00-0xFF, or lead byte << 8 | trail byte. 0 for a code that code page 932 does
// not define. The table behind it is built once, on first use.
char32_t SjisCodeToUnicode(uint16_t code);

}  // namespace plat
