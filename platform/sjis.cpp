/*
 * Converts text between code page 932 and UTF-8 or UTF-32 through iconv. Whole strings go through
 * a descriptor opened for that one call, with a replacement written for input that cannot be
 * converted. Single character codes are instead looked up in a table that is filled on the first
 * lookup and only read afterwards.
 */
#include "platform/sjis.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace plat {
namespace {

// iconv descriptors carry state, so each conversion opens its own; opening is cheap
// compared with the conversions of whole file names and messages we do.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the input; an invalid or unconvertible input sequence of `skip` bytes is
    // replaced by `replacement` and conversion goes on.
    std::string Run(const std::string& in, const std::string& replacement, size_t skip, bool* ok) {
        // Without a descriptor the result is empty and ok is false, whatever the input was.
        std::string out;
        if (ok) *ok = true;
        if (!Valid()) {
            if (ok) *ok = false;
            return out;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (r == static_cast<size_t>(-1)) {
                // E2BIG only means that the buffer is full. Its bytes are already in `out` and
                // iconv has moved inPtr on, so the next round continues from there.
                if (errno == E2BIG) continue;
                if (ok) *ok = false;
                out += replacement;
                size_t n = skip;
                if (errno == EILSEQ && skip > 1) {
                    // A UTF-8 character that does not fit: skip the whole character.
                    unsigned char c = static_cast<unsigned char>(*inPtr);
                    // The lead byte gives the length: 0xE3 starts a three-byte character, so all
                    // three bytes go and a single replacement stands for them. A stray
                    // continuation byte counts as one.
                    n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                }
                // A character cut off at the end may have fewer bytes left than `n`; without the
                // clamp inLeft would wrap and the loop would run past the string.
                if (n > inLeft) n = inLeft;
                inPtr += n;
                inLeft -= n;
            }
        }
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // A call without input writes out whatever closing sequence the target encoding still
        // needs.
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        return out;
    }

private:
    iconv_t cd_;
};

// Every character code of code page 932 and its Unicode character, converted once.
using CodeTable = std::array<char32_t, 0x10000>;

std::unique_ptr<CodeTable> BuildCodeTable() {
    auto table = std::make_unique<CodeTable>();
    table->fill(0);
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    // When the conversion cannot be opened the table stays all zero, so every lookup answers 0.
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    auto convert = [&](const char* bytes, size_t n) -> char32_t {
        // The one descriptor serves all codes, so its state is reset in case the code before was
        // rejected halfway.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes);
        size_t inLeft = n;
        unsigned char out[8];
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // One character in, exactly one out; anything else is not a character of the page.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            outLeft != sizeof out - 4)
            return 0;
        // Put together byte by byte, the value does not depend on the machine's byte order.
        return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24));
    };
    for (int b = 1; b < 0x100; ++b) {
        // A lead byte alone is no character, so its entry keeps the 0 from fill, as does code 0.
        if (IsSjisLeadByte(static_cast<unsigned char>(b))) continue;
        char c = static_cast<char>(b);
        (*table)[b] = convert(&c, 1);
    }
    for (int lead = 0x81; lead <= 0xEF; ++lead) {
        if (!IsSjisLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            // The index has the lead byte on top: 0x82 and 0xA0 fill entry 0x82A0 with U+3042.
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            (*table)[(lead << 8) | trail] = convert(pair, 2);
        }
    }
    iconv_close(cd);
    return table;
}

}  // namespace

char32_t SjisCodeToUnicode(uint16_t code) {
    static std::once_flag once;
    static std::unique_ptr<CodeTable> table;
    std::call_once(once, [] { table = BuildCodeTable(); });
    // A 16-bit code cannot exceed the table's 0x10000 entries, so no range check is needed.
    return (*table)[code];
}

std::string SjisToUtf8(const std::string& sjis) {
    bool plain = true;
    for (unsigned char c : sjis) plain = plain && c < 0x80;
    if (plain) return sjis;
    // Skipping one byte after an error lets the next byte be tried as the start of a character.
    return Iconv("UTF-8", "CP932").Run(sjis, "\xEF\xBF\xBD", 1, nullptr);
}

std::u32string SjisToUtf32(const std::string& sjis) {
    // The length is given because the replacement, U+FFFD in little-endian order, contains zero
    // bytes that would otherwise end the literal early.
    std::string bytes = Iconv("UTF-32LE", "CP932").Run(sjis, std::string("\xFD\xFF\0\0", 4), 1, nullptr);
    std::u32string out(bytes.size() / 4, U'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
        out[i] = static_cast<char32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
    }
    return out;
}

std::string Utf8ToSjis(const std::string& utf8, bool* ok) {
    bool plain = true;
    for (unsigned char c : utf8) plain = plain && c < 0x80;
    if (plain) {
        if (ok) *ok = true;
        return utf8;
    }
    // A skip above 1 is what makes Run measure a rejected character by its UTF-8 lead byte.
    return Iconv("CP932", "UTF-8").Run(utf8, "?", 2, ok);
}

}  // namespace plat
