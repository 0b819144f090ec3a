#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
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
                if (errno == E2BIG) continue;
                if (ok) *ok = false;
                out += replacement;
                size_t n = skip;
                if (errno == EILSEQ && skip > 1) {
                    // A UTF-8 character that does not fit: skip the whole character.
                    unsigned char c = static_cast<unsigned char>(*inPtr);
                    n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                }
                if (n > inLeft) n = inLeft;
                inPtr += n;
                inLeft -= n;
            }
        }
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string SjisToUtf8(const std::string& sjis) {
    bool plain = true;
    for (unsigned char c : sjis) plain = plain && c < 0x80;
    if (plain) return sjis;
    return Iconv("UTF-8", "CP932").Run(sjis, "\xEF\xBF\xBD", 1, nullptr);
}

std::u32string SjisToUtf32(const std::string& sjis) {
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
    return Iconv("CP932", "UTF-8").Run(utf8, "?", 2, ok);
}

}  // namespace plat
