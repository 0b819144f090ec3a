#include "render/akb.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/str_util.h"
#include "render/akb_lzss.h"
#include "render/layer_access.h"

namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool HasPixels(const RECT& r) { return int64_t{r.right} - r.left >= 1 && int64_t{r.bottom} - r.top >= 1; }

// Writes the decoded stream into the stored rectangle's rows, from its bottom row up;
// with three-byte pixels the alpha byte of each pixel is stepped over.
class CRowWriter : public IAkbOutput {
public:
    CRowWriter(uint8_t* bottomRow, ptrdiff_t upStep, int width, int height, bool rgb)
        : m_Row(bottomRow),
          m_Up(upStep),
          m_RowBytes(static_cast<size_t>(width) * (rgb ? 3 : 4)),
          m_RowsLeft(height),
          m_Rgb(rgb),
          m_Dst(bottomRow) {}

    void Put(const uint8_t* bytes, size_t count) override {
        while (count > 0 && m_RowsLeft > 0) {
            size_t take = std::min(count, m_RowBytes - m_Done);
            if (!m_Rgb) {
                std::memcpy(m_Dst, bytes, take);
                m_Dst += take;
            } else {
                uint8_t* d = m_Dst;
                int channel = m_Channel;
                for (size_t i = 0; i < take; ++i) {
                    *d++ = bytes[i];
                    if (++channel == 3) {
                        channel = 0;
                        ++d;
                    }
                }
                m_Dst = d;
                m_Channel = channel;
            }
            bytes += take;
            count -= take;
            m_Done += take;
            if (m_Done == m_RowBytes) NextRow();
        }
    }

private:
    void NextRow() {
        m_Done = 0;
        m_Channel = 0;
        // The pointer moves only while a row is left, so it never points outside the layer.
        if (--m_RowsLeft > 0) m_Row += m_Up;
        m_Dst = m_Row;
    }

    uint8_t* m_Row;
    const ptrdiff_t m_Up;
    const size_t m_RowBytes;
    int m_RowsLeft;
    const bool m_Rgb;
    uint8_t* m_Dst;
    size_t m_Done = 0;
    int m_Channel = 0;
};

void AddRow(uint8_t* __restrict row, const uint8_t* __restrict above, size_t n) {
    for (size_t k = 0; k < n; ++k) row[k] = static_cast<uint8_t>(row[k] + above[k]);
}

// The delta filter undone in place, from the top row down.
void UndoDeltas(uint8_t* top, ptrdiff_t pitch, int width, int height) {
    const size_t n = static_cast<size_t>(width) * 4;
    for (size_t k = 4; k < n; ++k) top[k] = static_cast<uint8_t>(top[k] + top[k - 4]);
    const uint8_t* above = top;
    for (int j = 1; j < height; ++j) {
        uint8_t* row = top + j * pitch;
        AddRow(row, above, n);
        above = row;
    }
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
    const RECT r = GetStoredRect();
    if (!HasPixels(r)) return problem;
    const int width = GetWidth();
    const int height = GetHeight();
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height) {
        problem = FormatString("the stored rectangle (%d, %d, %d, %d) lies outside the %d x %d picture", r.left, r.top,
                               r.right, r.bottom, width, height);
        return problem;
    }
    const uint64_t need = static_cast<uint64_t>(r.right - r.left) * static_cast<uint64_t>(r.bottom - r.top) *
                          ((GetFlags() & FLAG_RGB) ? 3 : 4);
    const uint64_t have = AkbLzssOutputSize(m_Data + StreamOffset(), m_Size - StreamOffset(), need);
    if (have < need)
        problem = FormatString("the picture data ends early: it yields %llu of the %llu bytes of its stored rectangle",
                               static_cast<unsigned long long>(have), static_cast<unsigned long long>(need));
    return problem;
}

bool CAkb::Decode(ILayer* layer, int x, int y, RECT* out, int mode) {
    if (layer == nullptr || !Check().empty()) return false;
    const int width = GetWidth();
    const int height = GetHeight();
    // The fill reaches the whole picture's extent: its coordinates must stay numbers.
    if (int64_t{x} + width > INT_MAX || int64_t{y} + height > INT_MAX) return false;
    const RECT r = GetStoredRect();
    const bool stored = HasPixels(r);
    if (stored && (int64_t{x} + r.left < 0 || int64_t{y} + r.top < 0 || int64_t{x} + r.right > layer->GetWidth() ||
                   int64_t{y} + r.bottom > layer->GetHeight()))
        return false;

    layer_access::CLayerLock lock(*layer);
    const uint32_t flags = GetFlags();
    const bool rgb = (flags & FLAG_RGB) != 0;
    const int w = stored ? r.right - r.left : 0;
    const int h = stored ? r.bottom - r.top : 0;
    if (stored) {
        const int x0 = x + r.left;
        const int y0 = y + r.top;
        uint8_t* const bits = layer->GetBits();
        const ptrdiff_t pitch = layer->GetPitch();
        uint8_t* const topRow = bits + layer->GetPixelOffset(x0, y0);
        CRowWriter writer(bits + layer->GetPixelOffset(x0, y0 + h - 1), -pitch, w, h, rgb);
        const uint64_t need = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * (rgb ? 3 : 4);
        AkbLzssDecode(m_Data + StreamOffset(), m_Size - StreamOffset(), need, writer);
        UndoDeltas(topRow, pitch, w, h);
        if (rgb) layer->SetAlpha(x0, y0, w, h, static_cast<int>(flags & FLAG_ALPHA_MASK));
    }
    if (out) *out = r;

    const uint32_t fill = GetFillColor();
    if ((flags & FLAG_FILL) != 0 && !(mode == 1 && (fill >> 24) == 0)) {
        if (!stored) {
            layer->FillRect(x, y, width, height, fill, 1);
        } else {
            if (r.top > 0) layer->FillRect(x, y, width, r.top, fill, 1);
            if (r.bottom < height) layer->FillRect(x, y + r.bottom, width, height - r.bottom, fill, 1);
            if (r.left > 0) layer->FillRect(x, y + r.top, r.left, h, fill, 1);
            if (r.right < width) layer->FillRect(x + r.right, y + r.top, width - r.right, h, fill, 1);
        }
    }
    lock.Unlock();
    return true;
}
