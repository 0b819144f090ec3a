// String literals of the script source: UTF-8 between double quotes with \\ \" and \xHH
// escapes, stored as code page 932 bytes. A k"..." literal also stores hiragana,
// full-width digits and full-width capitals as the one-byte codes of story text
// (0x01-0x53, 0xB1-0xBA, 0xC2-0xDB); escaped bytes are stored as written.
#pragma once

#include <cstdint>
#include <string>

namespace mestool {

// The one-byte code of a two-byte character, or -1 when it has none.
int KanaCode(uint16_t character);
// Whether a byte of a text run stands for a two-byte character.
bool IsKanaCode(uint8_t b);

// Encodes the literal's body (the text between the quotes). False with what is wrong in
// *error.
bool EncodeLiteral(const std::string& body, bool kana, std::string& out, std::string* error);

// A literal (quotes and prefix included) that encodes back to exactly `bytes`; with
// `allowKana`, a text with one-byte codes is written as a k"..." literal that shows
// them as the characters they stand for.
std::string QuoteBytes(const std::string& bytes, bool allowKana);

}  // namespace mestool
