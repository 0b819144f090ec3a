#include "render/font_dib.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "core/exceptions.h"
#include "core/win_app.h"
#include "platform/device_context.h"
#include "platform/sjis.h"
#include "render/layer.h"

namespace {

std::atomic<bool> g_FontFailureReported{false};

// The face name as a logical font holds it: at most 31 bytes, cut between characters.
std::string LimitFaceName(const std::string& face) {
    size_t end = 0;
    while (end < face.size() && face[end] != '\0') {
        const size_t step = plat::IsSjisLeadByte(static_cast<unsigned char>(face[end])) ? 2 : 1;
        if (end + step > CFontDIB::kFaceNameBytes || end + step > face.size()) break;
        end += step;
    }
    return face.substr(0, end);
}

// The glyph functions' character code: a lead byte with its successor, else the byte.
uint16_t CharacterCode(const char* character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (!plat::IsSjisLeadByte(lead)) return lead;
    return static_cast<uint16_t>((lead << 8) | static_cast<unsigned char>(character[1]));
}

// Pen positions this far out cannot put a pixel on any layer; leaving them out keeps the
// offsets of the compositions from overflowing.
constexpr int kFarAway = 1 << 30;

}  // namespace

void ResetFontFailureReport() { g_FontFailureReported = false; }

CFontDIB::CFontDIB() = default;

CFontDIB::~CFontDIB() {
    if (m_Cell && m_Cell->GetDC()) m_Cell->GetDC()->SelectFont(nullptr);
    m_NormalFont.reset();
    m_BoldFont.reset();
    m_Cell.reset();
}

void CFontDIB::Create(const std::string& face) {
    std::unique_ptr<CDIBDC> cell;
    try {
        cell = std::make_unique<CDIBDC>();
    } catch (const std::bad_alloc&) {
        throw CExecException("フォント DIB の作成に失敗しました");
    }
    // Kept only once it has its pixels: a renderer whose cell failed draws nothing.
    cell->Create(kCellSize, kCellSize);
    m_Cell = std::move(cell);
    // The name an installed font gives the face; a face that no installed Japanese font
    // has keeps its name, and fontconfig then picks a Japanese font for it.
    m_FaceName = LimitFaceName(face);
    std::string installed = plat::FindJapaneseFontFamily(m_FaceName);
    if (!installed.empty()) m_FaceName = LimitFaceName(installed);
}

int CFontDIB::SetSize(int width, int height) {
    m_NormalFont.reset();
    m_BoldFont.reset();
    m_Width = width;
    m_Height = height;
    m_NormalFont = CreateFont(width / 2, height, 400);
    m_BoldFont = CreateFont(width / 2 - 2, height - 2, 700);
    if (plat::DeviceContext* dc = m_Cell ? m_Cell->GetDC() : nullptr) {
        dc->SetTextColor(0xFFFFFF);
        dc->SetBkColor(0);
        dc->SetBkMode(plat::kBkTransparent);
        dc->SetStretchBltMode(plat::kStretchHalftone);
    }
    return 1;
}

std::unique_ptr<plat::GlyphFont> CFontDIB::CreateFont(int width, int height, int weight) {
    plat::FontRequest request;
    request.sjisFace = m_FaceName;
    request.height = height;
    request.width = width;
    request.weight = weight;
    std::unique_ptr<plat::GlyphFont> font = plat::GlyphFont::Create(request);
    // Every renderer of the program asks for the same face: one report is enough.
    if (!font && !g_FontFailureReported.exchange(true)) App().MessageBox("フォントの作成に失敗しました", 0);
    return font;
}

void CFontDIB::RenderGlyph(const char* character, uint32_t colour, HFONT font) {
    plat::DeviceContext* dc = m_Cell ? m_Cell->GetDC() : nullptr;
    if (!dc) return;
    plat::GlyphFont* previous = dc->SelectFont(font);
    plat::TextMetrics text;
    dc->GetTextMetrics(&text);
    const uint16_t code = CharacterCode(character);
    m_Cell->ClearRect(0, 0, kCellSize, kCellSize);

    plat::GlyphMetrics glyph;
    uint32_t size = dc->GetGlyphOutline(code, &glyph, 0, nullptr);
    if (size != 0 && size != plat::kGlyphError) {
        m_Grey.resize(size);
        size = dc->GetGlyphOutline(code, &glyph, size, m_Grey.data());
    }
    if (size == 0 || size == plat::kGlyphError) {
        dc->SelectFont(previous);
        return;
    }

    // The cell's top row lies the ascent above the baseline, so the glyphs of one font
    // share their baseline. A glyph reaching out of the cell is cut at its edges.
    const int left = glyph.originX;
    const int top = text.ascent - glyph.originY;
    const int boxWidth = static_cast<int>(glyph.blackBoxX);
    const int boxHeight = static_cast<int>(glyph.blackBoxY);
    const size_t greyPitch = (glyph.blackBoxX + 3) & ~3u;
    const int firstColumn = std::max(0, -left);
    const int endColumn = std::min(boxWidth, kCellSize - left);
    const int firstRow = std::max(0, -top);
    const int endRow = std::min(boxHeight, kCellSize - top);
    const uint32_t rgb = colour & 0xFFFFFF;
    m_Cell->Lock();
    const int pitch = m_Cell->GetPitch();
    for (int row = firstRow; row < endRow && firstColumn < endColumn; ++row) {
        const uint8_t* grey = m_Grey.data() + static_cast<size_t>(row) * greyPitch;
        uint8_t* out = m_Cell->GetBits() + m_Cell->GetPixelOffset(left + firstColumn, top + firstRow) +
                       static_cast<ptrdiff_t>(row - firstRow) * pitch;
        for (int column = firstColumn; column < endColumn; ++column, out += 4) {
            const uint32_t alpha = (static_cast<uint32_t>(grey[column]) * 255) >> 6;
            const uint32_t pixel = (alpha << 24) | rgb;
            std::copy_n(reinterpret_cast<const uint8_t*>(&pixel), 4, out);
        }
    }
    dc->SelectFont(previous);
    m_Cell->Unlock();
}

void CFontDIB::DrawChar(const char* character, int x, int y, uint32_t colour, uint32_t edgeColour, ILayer* target,
                        uint32_t flags) {
    HFONT font = (flags & kGlyphBold) ? m_BoldFont.get() : m_NormalFont.get();
    if (!font || !target || !m_Cell) return;
    if (x < -kFarAway || x > kFarAway || y < -kFarAway || y > kFarAway) return;
    const int w = m_Width;
    const int h = m_Height;
    ILayer* cell = m_Cell.get();
    if (flags & kGlyphOutline) {
        // The edge glyph at the nine places of a 3 × 3 block, the face at its centre.
        RenderGlyph(character, edgeColour, font);
        if (flags & kGlyphBlend)
            target->AlphaBlend(x, y, w - 2, h - 2, cell, 0, 0);
        else
            target->Copy(x, y, w - 2, h - 2, cell, 0, 0, 1);
        static constexpr int kRim[8][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
        for (const auto& offset : kRim) target->AlphaOver(x + offset[0], y + offset[1], w - 2, h - 2, cell, 0, 0);
        RenderGlyph(character, colour, font);
        target->AlphaBlend(x + 1, y + 1, w - 1, h - 1, cell, 0, 0);
    } else if (flags & kGlyphShadow) {
        RenderGlyph(character, edgeColour, font);
        target->AlphaOver(x + 1, y + 1, w - 1, h - 1, cell, 0, 0);
        target->AlphaOver(x, y, w, h, cell, 0, 0);
        RenderGlyph(character, colour, font);
        target->AlphaBlend(x, y, w, h, cell, 0, 0);
    } else {
        RenderGlyph(character, colour, font);
        if (flags & kGlyphBlend)
            target->AlphaBlend(x, y, w, h, cell, 0, 0);
        else
            target->Copy(x, y, w, h, cell, 0, 0, 1);
    }
}
