/*
 * Turns a picture in memory into the bytes of an AKB file. EncodeAkb first checks the size, the
 * rectangle, the alpha and the base name, and touches the output only after these checks, so a
 * refused picture leaves the caller's buffer as it was. It then writes the header fields, the name
 * field of a difference picture, and last the rectangle's pixels, which DeltaStream turns into
 * differences and the archive packer's LZSS encoder compresses.
 */
#include "tools/akbtool/akb_writer.h"

#include <cstring>

#include "tools/arctool/arc_writer.h"

namespace akbtool {
namespace {

// Size of the zero-padded name field; a name may use at most 31 of these bytes, so that a zero
// always follows it.
constexpr size_t kBaseNameSize = 32;

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low byte first: 0x40000080 goes out as 80 00 00 40.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The stored bytes of the rectangle: rows from its bottom row up, each pixel as its
// per-byte difference from the pixel above it, or in the top row from the one to its left.
std::vector<uint8_t> DeltaStream(const Picture& picture, const RECT& r, bool rgb) {
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int channels = rgb ? 3 : 4;
    std::vector<uint8_t> stream;
    stream.reserve(static_cast<size_t>(w) * h * channels);
    // The differences are taken from the picture's own pixels, not from earlier output, so the row
    // order changes only their place in the stream, not their values.
    for (int j = h - 1; j >= 0; --j) {
        for (int i = 0; i < w; ++i) {
            uint32_t pixel = picture.At(r.left + i, r.top + j);
            // Neighbours come from inside the rectangle only. Its top left pixel has none and is
            // stored as it is, as a difference from 0.
            uint32_t before = j > 0   ? picture.At(r.left + i, r.top + j - 1)
                              : i > 0 ? picture.At(r.left + i - 1, r.top)
                                      : 0;
            // Blue, green, red, then alpha unless rgb leaves it out. Each byte wraps modulo 256 on
            // its own: 0x10 under a pixel of 0x20 gives 0xF0.
            for (int c = 0; c < channels; ++c)
                stream.push_back(static_cast<uint8_t>((pixel >> (8 * c)) - (before >> (8 * c))));
        }
    }
    return stream;
}

}  // namespace

bool EncodeAkb(const Picture& picture, const AkbOptions& options, std::vector<uint8_t>& out, std::string* error) {
    const int width = picture.width;
    const int height = picture.height;
    // The header keeps each side in 16 bits, so a larger one would be cut off there.
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
        return Fail(error, "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                               "; AKB pictures are 1 to 65535 pixels wide and high");
    // At() indexes without a bounds check, so the pixel count must match the size before any pixel
    // is read.
    if (picture.pixels.size() != static_cast<size_t>(width) * height)
        return Fail(error, "the picture's pixels do not match its size");

    RECT r = options.hasRect ? options.rect : RECT{0, 0, width, height};
    // The edges come from the caller, and right minus left may not fit 32 bits, as with 2147483647
    // and -1. An empty or inverted rectangle is no error: it skips the bounds check, its edges go
    // into the header as given, and no stream follows.
    const bool stored = int64_t{r.right} - r.left >= 1 && int64_t{r.bottom} - r.top >= 1;
    if (stored && (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height))
        return Fail(error, "the rectangle " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                               std::to_string(r.right) + "," + std::to_string(r.bottom) + " lies outside the " +
                               std::to_string(width) + " x " + std::to_string(height) + " picture");

    uint32_t flags = 0;
    if (options.fill) flags |= 0x80000000u;
    if (options.rgb) {
        int alpha = options.alpha;
        if (alpha < -1 || alpha > 255) return Fail(error, "the alpha of three-byte pixels must be 0 to 255");
        if (alpha == -1) {
            // With -1 the first stored pixel sets the alpha and the others must equal it; without
            // stored pixels it is 255. An alpha given by the caller is taken without a look at the
            // pixels.
            alpha = stored ? static_cast<int>(picture.At(r.left, r.top) >> 24) : 255;
            for (int y = r.top; stored && y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (static_cast<int>(picture.At(x, y) >> 24) != alpha)
                        return Fail(error, "three-byte pixels keep one alpha for the whole rectangle, but pixel (" +
                                               std::to_string(x) + ", " + std::to_string(y) + ") has another");
        }
        // The alpha travels in the low byte of the flags: 128 gives 0x40000080, or 0xC0000080 with
        // a fill.
        flags |= 0x40000000u | static_cast<uint32_t>(alpha);
    }

    const bool difference = !options.baseName.empty();
    if (difference) {
        const std::string& name = options.baseName;
        if (name.size() >= kBaseNameSize) return Fail(error, "the base name " + name + " is longer than 31 bytes");
        if (name[0] == '.' || name.find('\0') != std::string::npos)
            return Fail(error, "the base name " + name + " has no name before its \".\"");
    }

    const uint8_t magic[4] = {'A', 'K', 'B', static_cast<uint8_t>(difference ? '+' : ' ')};
    out.assign(magic, magic + 4);
    PutU16(out, static_cast<uint16_t>(width));
    PutU16(out, static_cast<uint16_t>(height));
    PutU32(out, flags);
    PutU32(out, options.fillColor);
    PutU32(out, static_cast<uint32_t>(r.left));
    PutU32(out, static_cast<uint32_t>(r.top));
    PutU32(out, static_cast<uint32_t>(r.right));
    PutU32(out, static_cast<uint32_t>(r.bottom));
    if (difference) {
        size_t at = out.size();
        // The whole field is zeroed first, so the copied name needs no terminator of its own.
        out.resize(at + kBaseNameSize, 0);
        std::memcpy(out.data() + at, options.baseName.data(), options.baseName.size());
    }
    if (stored) {
        std::vector<uint8_t> stream = DeltaStream(picture, r, options.rgb);
        std::vector<uint8_t> packed = arctool::LzssEncode(stream.data(), stream.size());
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return true;
}

}  // namespace akbtool
