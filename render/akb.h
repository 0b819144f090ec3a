// CAkb: a view of one AKB picture file and its decoder.
//
// The file, little-endian: the magic "AKB " or "AKB+" (a difference picture laid over a
// base picture), width and height (u16 each), flags (u32: bit 31 fill the area outside
// the stored rectangle, bit 30 pixels stored as three bytes, bits 0-7 the alpha of every
// pixel when bit 30 is set), the fill colour (0xAARRGGBB), the stored rectangle (left,
// top, right, bottom, i32 each), for "AKB+" the base picture's name in 32 bytes, then
// the LZSS stream to the end of the file.
//
// The stream holds the rectangle's rows from its bottom row up to its top row, as
// deltas: in the top row each pixel from the second on holds its difference from the
// pixel to its left, in every other row from the pixel above, per byte modulo 256.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/win_defs.h"
#include "render/layer.h"

class CAkb {
public:
    static constexpr size_t kHeaderSize = 32;
    // "AKB+" keeps the base picture's name after the common header.
    static constexpr size_t kBaseNameSize = 32;
    static constexpr uint32_t FLAG_FILL = 0x80000000u;
    static constexpr uint32_t FLAG_RGB = 0x40000000u;
    static constexpr uint32_t FLAG_ALPHA_MASK = 0xFFu;

    // A view of `size` bytes that the caller keeps alive while the view is used.
    CAkb(const uint8_t* data, uint32_t size) : m_Data(data), m_Size(size) {}
    virtual ~CAkb() = default;

    // At least a header's bytes and one of the two magics.
    bool IsPicture() const;
    // "AKB+": a difference picture over a base.
    bool IsDifference() const;
    // Header fields; only for a picture.
    int GetWidth() const;
    int GetHeight() const;
    uint32_t GetFlags() const;
    uint32_t GetFillColor() const;
    RECT GetStoredRect() const;

    // Empty when the picture can be decoded; otherwise what is wrong with it, one line of
    // plain ASCII: an "AKB+" header that is cut short or names no base, or a stored
    // rectangle with pixels that begins left of the picture or above it. The answer is
    // kept for the view's life.
    const std::string& Check();

    // Decodes into `layer` with the picture's top-left at (x, y): the stored rectangle's
    // pixels, their alpha rule and the fill outside them (mode 1 leaves a fill whose
    // alpha is 0 out), all cut to the layer. A stream that ends before the rectangle is
    // full leaves the pixels it did not reach as the layer held them (they still pass
    // through the delta filter and the alpha rule). `out` (when given) receives the
    // stored rectangle. False, with the layer untouched, when Check finds a fault or the
    // stored rectangle placed at (x, y) begins left of the layer or above it.
    bool Decode(ILayer* layer, int x, int y, RECT* out, int mode);

    // "AKB+": the base picture's file name: the stored name up to its first "." (all of
    // it when it has none), with ".akb" after it.
    std::string GetBaseName() const;

    // Where the LZSS stream begins in the file.
    size_t StreamOffset() const { return IsDifference() ? kHeaderSize + kBaseNameSize : kHeaderSize; }
    // The bytes the stream must yield to fill the stored rectangle (0 without pixels).
    uint64_t StoredBytes() const;

private:
    // The stored name up to its first "." or terminator.
    std::string BaseStem() const;

    const uint8_t* m_Data;
    uint32_t m_Size;
    std::optional<std::string> m_Problem;
};
