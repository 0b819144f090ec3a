#include "render/akb.h"

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/str_util.h"
#include "render/akb_lzss.h"
#include "render/layer_access.h"

namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool HasPixels(const RECT& r) { return int64_t{r.right} - r.left >= 1 && int64_t{r.bottom} - r.top >= 1; }

// Writes the decoded stream into the stored rectangle's rows, from its bottom row up.
// Only the part of the rectangle inside the layer is written: the rows below the layer's
// bottom come first in the stream and are passed over, and so are the bytes of every row
// past the layer's right edge. Neither changes what lands inside, because the deltas run
// from the top row down and from the left.
class CRowWriter : public IAkbOutput {
public:
    // `topRow` is the rectangle's top row in the layer; `rows` rows of `columns` pixels are
    // written of a rectangle of `storedRows` rows of `storedColumns` pixels.
    CRowWriter(uint8_t* topRow, ptrdiff_t pitch, uint64_t storedColumns, uint64_t storedRows, int columns, int rows,
               bool rgb)
        : m_Top(topRow),
          m_Pitch(pitch),
          m_Bpp(rgb ? 3 : 4),
          m_RowBytes(storedColumns * (rgb ? 3 : 4)),
          m_Written(static_cast<uint64_t>(columns) * (rgb ? 3 : 4)),
          m_SkipRows(storedRows - static_cast<uint64_t>(rows)),
          m_Rows(rows) {}

    void Put(const uint8_t* bytes, size_t count) override {
        while (count > 0 && m_Row < m_SkipRows + m_Rows) {
            const size_t take = static_cast<size_t>(std::min<uint64_t>(count, m_RowBytes - m_Done));
            if (m_Row >= m_SkipRows && m_Done < m_Written) {
                // Row k from the top of what is written: the stream's rows run upwards.
                const uint64_t k = m_SkipRows + m_Rows - 1 - m_Row;
                uint8_t* row = m_Top + static_cast<ptrdiff_t>(k) * m_Pitch;
                const size_t n = static_cast<size_t>(std::min<uint64_t>(take, m_Written - m_Done));
                if (m_Bpp == 4)
                    std::memcpy(row + m_Done, bytes, n);
                else
                    Widen(row, static_cast<size_t>(m_Done), bytes, n);
            }
            bytes += take;
            count -= take;
            m_Done += take;
            if (m_Done == m_RowBytes) {
                m_Done = 0;
                ++m_Row;
            }
        }
    }

private:
    // Bytes [at, at + n) of a row of three-byte pixels into the layer's four-byte pixels.
    // Whole pixels go a word at a time; their fourth byte takes whatever follows in the
    // stream, as the alpha rule sets every alpha of the rectangle afterwards.
    static void Widen(uint8_t* row, size_t at, const uint8_t* bytes, size_t n) {
        // The end of a pixel begun in the last run.
        while (n > 0 && at % 3 != 0) {
            row[at / 3 * 4 + at % 3] = *bytes++;
            ++at, --n;
        }
        uint8_t* d = row + at / 3 * 4;
        size_t pixels = n / 3;
        // Each word reads one byte past its pixel: the last whole pixel is copied apart.
        for (; pixels > 1; --pixels, bytes += 3, d += 4, at += 3, n -= 3) {
            uint32_t v;
            std::memcpy(&v, bytes, 4);
            std::memcpy(d, &v, 4);
        }
        for (; n > 0; ++at, --n) row[at / 3 * 4 + at % 3] = *bytes++;
    }

    uint8_t* const m_Top;
    const ptrdiff_t m_Pitch;
    const int m_Bpp;
    const uint64_t m_RowBytes;
    const uint64_t m_Written;
    const uint64_t m_SkipRows;
    const uint64_t m_Rows;
    uint64_t m_Row = 0;   // the stream's row, counted from the rectangle's bottom
    uint64_t m_Done = 0;  // bytes of that row already passed
};

#if defined(__SSE2__)
inline void AddRow16(uint8_t* row, const uint8_t* above, __m128i keep, __m128i set) {
    const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(above)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm_or_si128(_mm_and_si128(sum, keep), set));
}
#endif

// row += above per byte; with `alpha` of 0..255 every alpha byte becomes it.
void AddRow(uint8_t* __restrict row, const uint8_t* __restrict above, size_t pixels, int alpha) {
    const uint32_t keep = alpha < 0 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    const uint32_t set = alpha < 0 ? 0 : static_cast<uint32_t>(alpha) << 24;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i keep4 = _mm_set1_epi32(static_cast<int>(keep)), set4 = _mm_set1_epi32(static_cast<int>(set));
    for (; i + 4 <= pixels; i += 4) AddRow16(row + 4 * i, above + 4 * i, keep4, set4);
#endif
    for (; i < pixels; ++i)
        for (int c = 0; c < 4; ++c) {
            const uint8_t sum = static_cast<uint8_t>(row[4 * i + c] + above[4 * i + c]);
            row[4 * i + c] = c == 3 && alpha >= 0 ? static_cast<uint8_t>(alpha) : sum;
        }
}

// The delta filter undone in place, from the top row down; with `alpha` of 0..255 the
// alpha rule of three-byte pixels is laid on in the same pass (alpha plays no part in
// the colours' deltas).
void UndoDeltas(uint8_t* top, ptrdiff_t pitch, int width, int height, int alpha) {
    const size_t n = static_cast<size_t>(width) * 4;
    for (size_t k = 4; k < n; ++k) top[k] = static_cast<uint8_t>(top[k] + top[k - 4]);
    if (alpha >= 0)
        for (size_t k = 3; k < n; k += 4) top[k] = static_cast<uint8_t>(alpha);
    const uint8_t* above = top;
    for (int j = 1; j < height; ++j) {
        uint8_t* row = top + j * pitch;
        AddRow(row, above, static_cast<size_t>(width), alpha);
        above = row;
    }
}

// The part of x..x+width (and likewise y) inside 0..limit, as a start and a count.
bool ClipSpan(int64_t start, int64_t count, int64_t limit, int* outStart, int* outCount) {
    const int64_t from = std::max<int64_t>(start, 0), to = std::min<int64_t>(start + count, limit);
    if (to <= from) return false;
    *outStart = static_cast<int>(from);
    *outCount = static_cast<int>(to - from);
    return true;
}

// FillRect of the part of a rectangle that lies inside the layer.
void FillInside(ILayer& layer, int64_t x, int64_t y, int64_t width, int64_t height, uint32_t colour) {
    int cx, cy, cw, ch;
    if (ClipSpan(x, width, layer.GetWidth(), &cx, &cw) && ClipSpan(y, height, layer.GetHeight(), &cy, &ch))
        layer.FillRect(cx, cy, cw, ch, colour, 1);
}

}  // namespace

bool CAkb::IsPicture() const {
    return m_Data != nullptr && m_Size >= kHeaderSize &&
           (std::memcmp(m_Data, "AKB ", 4) == 0 || std::memcmp(m_Data, "AKB+", 4) == 0);
}

bool CAkb::IsDifference() const { return IsPicture() && m_Data[3] == '+'; }

int CAkb::GetWidth() const { return ReadU16(m_Data + 4); }
int CAkb::GetHeight() const { return ReadU16(m_Data + 6); }
uint32_t CAkb::GetFlags() const { return ReadU32(m_Data + 8); }
uint32_t CAkb::GetFillColor() const { return ReadU32(m_Data + 12); }

RECT CAkb::GetStoredRect() const {
    return RECT{static_cast<int32_t>(ReadU32(m_Data + 16)), static_cast<int32_t>(ReadU32(m_Data + 20)),
                static_cast<int32_t>(ReadU32(m_Data + 24)), static_cast<int32_t>(ReadU32(m_Data + 28))};
}

std::string CAkb::BaseStem() const {
    if (!IsDifference() || m_Size < kHeaderSize + kBaseNameSize) return "";
    const char* name = reinterpret_cast<const char*>(m_Data + kHeaderSize);
    size_t length = 0;
    while (length < kBaseNameSize && name[length] != '\0' && name[length] != '.') ++length;
    return std::string(name, length);
}

std::string CAkb::GetBaseName() const {
    if (!IsDifference()) return "";
    return BaseStem() + ".akb";
}

const std::string& CAkb::Check() {
    if (m_Problem) return *m_Problem;
    m_Problem.emplace();
    std::string& problem = *m_Problem;
    if (!IsPicture()) {
        problem = "not an AKB picture (no \"AKB \" or \"AKB+\" header)";
        return problem;
    }
    if (IsDifference()) {
        if (m_Size < kHeaderSize + kBaseNameSize) {
            problem = FormatString("the file ends inside its header (%u of %u bytes)", m_Size,
                                   static_cast<unsigned>(kHeaderSize + kBaseNameSize));
            return problem;
        }
        if (BaseStem().empty()) {
            problem = "the difference picture names no base picture";
            return problem;
        }
    }
    // The deltas run from the rectangle's top-left corner: a rectangle that begins left
    // of the picture or above it has no pixels to start from. One that reaches past the
    // picture's right or bottom edge is decoded as far as the layer reaches.
    const RECT r = GetStoredRect();
    if (HasPixels(r) && (r.left < 0 || r.top < 0))
        problem = FormatString("the stored rectangle (%d, %d, %d, %d) begins outside the %d x %d picture", r.left,
                               r.top, r.right, r.bottom, GetWidth(), GetHeight());
    return problem;
}

uint64_t CAkb::StoredBytes() const {
    const RECT r = GetStoredRect();
    if (!HasPixels(r)) return 0;
    return static_cast<uint64_t>(int64_t{r.right} - r.left) * static_cast<uint64_t>(int64_t{r.bottom} - r.top) *
           ((GetFlags() & FLAG_RGB) ? 3 : 4);
}

bool CAkb::Decode(ILayer* layer, int x, int y, RECT* out, int mode) {
    if (layer == nullptr || !Check().empty()) return false;
    const int width = GetWidth();
    const int height = GetHeight();
    // The fill reaches the whole picture's extent: its coordinates must stay numbers.
    if (int64_t{x} + width > INT_MAX || int64_t{y} + height > INT_MAX) return false;
    const RECT r = GetStoredRect();
    const bool stored = HasPixels(r);
    // Where the rectangle lands; it must begin inside the layer, and what of it reaches
    // past the layer's right or bottom edge is not written.
    const int64_t left = int64_t{x} + r.left, top = int64_t{y} + r.top;
    if (stored && (left < 0 || top < 0)) return false;
    const int64_t storedColumns = stored ? int64_t{r.right} - r.left : 0;
    const int64_t storedRows = stored ? int64_t{r.bottom} - r.top : 0;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    const bool visible = stored && ClipSpan(left, storedColumns, layer->GetWidth(), &x0, &w) &&
                         ClipSpan(top, storedRows, layer->GetHeight(), &y0, &h);

    layer_access::CLayerLock lock(*layer);
    const uint32_t flags = GetFlags();
    const bool rgb = (flags & FLAG_RGB) != 0;
    if (visible) {
        uint8_t* const bits = layer->GetBits();
        const ptrdiff_t pitch = layer->GetPitch();
        uint8_t* const topRow = bits + layer->GetPixelOffset(x0, y0);
        CRowWriter writer(topRow, pitch, static_cast<uint64_t>(storedColumns), static_cast<uint64_t>(storedRows), w,
                          h, rgb);
        // A stream that ends before the rectangle is full leaves the rest as the layer
        // held it.
        AkbLzssDecode(m_Data + StreamOffset(), m_Size - StreamOffset(), StoredBytes(), writer);
        UndoDeltas(topRow, pitch, w, h, rgb ? static_cast<int>(flags & FLAG_ALPHA_MASK) : -1);
    }
    if (out) *out = r;

    const uint32_t fill = GetFillColor();
    if ((flags & FLAG_FILL) != 0 && !(mode == 1 && (fill >> 24) == 0)) {
        if (!stored) {
            FillInside(*layer, x, y, width, height, fill);
        } else {
            if (r.top > 0) FillInside(*layer, x, y, width, r.top, fill);
            if (r.bottom < height) FillInside(*layer, x, int64_t{y} + r.bottom, width, height - int64_t{r.bottom}, fill);
            if (r.left > 0) FillInside(*layer, x, top, r.left, storedRows, fill);
            if (r.right < width) FillInside(*layer, int64_t{x} + r.right, top, width - int64_t{r.right}, storedRows, fill);
        }
    }
    lock.Unlock();
    return true;
}
