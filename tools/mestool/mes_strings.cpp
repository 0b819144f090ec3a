/*
 * Converts string literals in both directions: EncodeLiteral turns the text between the quotes
 * into script bytes, and QuoteBytes writes bytes as a literal. Text passes between UTF-8 and
 * Shift-JIS through the platform functions, and bytes without a faithful text form become \xHH. In
 * a k literal, characters from three ranges shrink to one byte each; both directions use the same
 * range table, so they agree.
 */
#include "tools/mestool/mes_strings.h"

#include <cstdio>

#include "platform/sjis.h"

namespace mestool {
namespace {

struct KanaRange {
    uint16_t first, last;
    // Code of `first`; the others follow one by one, so 0x82A0 gets 0x02. The three ranges fill
    // 0x01-0x53, 0xB1-0xBA and 0xC2-0xDB.
    uint8_t code;
};
// Hiragana, full-width digits and full-width capitals.
const KanaRange kKanaRanges[] = {{0x829F, 0x82F1, 0x01}, {0x824F, 0x8258, 0xB1}, {0x8260, 0x8279, 0xC2}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the UTF-8 sequence that starts with `lead`; 0 when it cannot start one.
size_t Utf8Length(unsigned char lead) {
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 lie past U+10FFFF. ASCII
    // gives 0 too, but EncodeLiteral deals with it before calling.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

std::string Escaped(unsigned char b) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", b);
    return text;
}

// The UTF-8 form of a two-byte character when it converts back to the same bytes.
bool RoundTrips(const std::string& pair, std::string* utf8) {
    std::string u = plat::SjisToUtf8(pair);
    if (u.empty() || static_cast<unsigned char>(u[0]) < 0x80 || u.find("\xEF\xBF\xBD") != std::string::npos) return false;
    bool ok = false;
    // A pair whose text converts back to other bytes must stay an escape, or assembling the source
    // again would change the script.
    if (plat::Utf8ToSjis(u, &ok) != pair || !ok) return false;
    *utf8 = u;
    return true;
}

}  // namespace

int KanaCode(uint16_t character) {
    for (const KanaRange& r : kKanaRanges)
        if (character >= r.first && character <= r.last) return r.code + (character - r.first);
    return -1;
}

bool IsKanaCode(uint8_t b) {
    for (const KanaRange& r : kKanaRanges)
        if (b >= r.code && b <= r.code + (r.last - r.first)) return true;
    return false;
}

// `error` must not be null, as it is written without a test. On failure `out` holds what was
// encoded up to the fault.
bool EncodeLiteral(const std::string& body, bool kana, std::string& out, std::string* error) {
    out.clear();
    for (size_t i = 0; i < body.size();) {
        unsigned char c = static_cast<unsigned char>(body[i]);
        if (c == '\\') {
            if (i + 1 >= body.size()) {
                *error = "a string ends with a lone backslash";
                return false;
            }
            char e = body[i + 1];
            if (e == '\\' || e == '"') {
                out += e;
                i += 2;
            } else if (e == 'x' && i + 3 < body.size() && HexDigit(body[i + 2]) >= 0 && HexDigit(body[i + 3]) >= 0) {
                out += static_cast<char>(HexDigit(body[i + 2]) * 16 + HexDigit(body[i + 3]));
                i += 4;
            } else {
                *error = std::string("unknown escape \\") + e + " in a string (\\\\ \\\" \\xHH are known)";
                return false;
            }
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t n = Utf8Length(c);
        // The length is tested first so that the loop below cannot read past the end of body.
        bool valid = n != 0 && i + n <= body.size();
        for (size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(body[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            *error = "a string is not valid UTF-8";
            return false;
        }
        std::string character = body.substr(i, n);
        bool ok = false;
        std::string sjis = plat::Utf8ToSjis(character, &ok);
        if (!ok || sjis.empty()) {
            *error = "the character " + character + " has no Shift-JIS form";
            return false;
        }
        // Escapes were handled above and are not folded, so \x82\xA0 stays two bytes even in a k
        // literal.
        if (kana && sjis.size() == 2) {
            int code = KanaCode(static_cast<uint16_t>(static_cast<unsigned char>(sjis[0]) << 8 | static_cast<unsigned char>(sjis[1])));
            if (code >= 0) sjis = std::string(1, static_cast<char>(code));
        }
        out += sjis;
        i += n;
    }
    return true;
}

std::string QuoteBytes(const std::string& bytes, bool allowKana) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool kana = false;
    if (allowKana) {
        // Looks for a one-byte code outside a pair. In 83 41 the 41 is a trail byte and does not
        // count, although 0x41 alone is a code.
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (plat::IsSjisLeadByte(at(i)) && i + 1 < bytes.size()) {
                ++i;
            } else if (IsKanaCode(at(i))) {
                kana = true;
                break;
            }
        }
    }
    std::string out = kana ? "k\"" : "\"";
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = at(i);
        if (plat::IsSjisLeadByte(c) && i + 1 < bytes.size()) {
            std::string pair = bytes.substr(i, 2);
            uint16_t character = static_cast<uint16_t>(c << 8 | at(i + 1));
            std::string utf8;
            // In a k literal the pair 82 A0 must be escaped: written as its character, it would be
            // encoded as the single byte 02.
            if (!(kana && KanaCode(character) >= 0) && RoundTrips(pair, &utf8))
                out += utf8;
            else
                out += Escaped(c) + Escaped(at(i + 1));
            ++i;
            continue;
        }
        // Reading the byte as signed lets one constant serve the three ranges: 0x01 gives 0x829F,
        // 0xB1 (-0x4F) gives 0x824F and 0xC2 (-0x3E) gives 0x8260. Some codes are also printable
        // ASCII, so this test comes first.
        if (kana && IsKanaCode(c)) {
            // The character the code stands for; the k literal turns it back into the code.
            uint16_t character = static_cast<uint16_t>(static_cast<int32_t>(static_cast<int8_t>(c)) - 0x7D62);
            out += plat::SjisToUtf8(std::string{static_cast<char>(character >> 8), static_cast<char>(character & 0xFF)});
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // A lead byte at the very end, with no second byte to pair with, is escaped here as
            // well.
            out += Escaped(c);
        }
    }
    out += '"';
    return out;
}

}  // namespace mestool
