#include "platform/glyph_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/font_lookup.h"
#include "platform/sjis.h"

namespace plat {
namespace {

// GDI's answer to a height of 0 is a default size; this is ours.
constexpr int kDefaultCellHeight = 16;
// Nothing draws characters larger than this; a request beyond it is refused rather
// than rasterised at an absurd size.
constexpr int kLargestSize = 2048;

// A FreeType coverage value 0..255 as one of GDI's grey levels 0..64.
inline uint8_t GreyLevel(uint8_t coverage) { return static_cast<uint8_t>((coverage * 64 + 127) / 255); }

}  // namespace

struct GlyphFont::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

GlyphFont::~GlyphFont() = default;

std::unique_ptr<GlyphFont> GlyphFont::Create(const FontRequest& request) {
    std::unique_ptr<GlyphFont> font(new GlyphFont());
    if (!font->Load(request)) return nullptr;
    return font;
}

bool GlyphFont::Load(const FontRequest& request) {
    if (std::abs(request.height) > kLargestSize || std::abs(request.width) > kLargestSize) return false;
    const bool bold = request.weight >= 600;
    FontMatch match = MatchJapaneseFont(SjisToUtf8(request.sjisFace), bold);
    if (match.file.empty()) return false;
    library_ = std::make_unique<Library>();
    if (FT_Init_FreeType(&library_->library) != 0) return false;
    if (FT_New_Face(library_->library, match.file.c_str(), match.index, &library_->face) != 0) return false;
    FT_Face face = library_->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
    file_ = match.file;

    // GDI measures a TrueType font's cell by the OS/2 table's Windows ascent and descent,
    // and its average width by the table's average character width (for a Japanese face
    // the half-width advance); the other tables serve when it has none.
    const double units = face->units_per_EM;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double ascentUnits = face->ascender;
    double descentUnits = -face->descender;
    double averageUnits = units / 2;
    if (os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
        if (os2->xAvgCharWidth > 0) averageUnits = os2->xAvgCharWidth;
    }
    if (ascentUnits + descentUnits <= 0) {
        ascentUnits = units;
        descentUnits = 0;
    }

    // A positive height is the whole cell, a negative one the em alone.
    const int height = request.height == 0 ? kDefaultCellHeight : request.height;
    double yPixelsPerEm;
    int cellHeight;
    if (height > 0) {
        yPixelsPerEm = height * units / (ascentUnits + descentUnits);
        cellHeight = height;
    } else {
        yPixelsPerEm = -height;
        cellHeight = static_cast<int>(std::lround((ascentUnits + descentUnits) * yPixelsPerEm / units));
    }
    // A width stretches or narrows the glyphs so that the average character is that wide.
    const double xPixelsPerEm = request.width != 0 ? std::abs(request.width) * units / averageUnits : yPixelsPerEm;
    const FT_F26Dot6 xSize = std::max<FT_F26Dot6>(1, std::lround(xPixelsPerEm * 64));
    const FT_F26Dot6 ySize = std::max<FT_F26Dot6>(1, std::lround(yPixelsPerEm * 64));
    if (FT_Set_Char_Size(face, xSize, ySize, 72, 72) != 0) return false;

    metrics_.height = cellHeight;
    metrics_.ascent = static_cast<int>(std::lround(ascentUnits * yPixelsPerEm / units));
    metrics_.descent = cellHeight - metrics_.ascent;
    metrics_.averageCharWidth = static_cast<int>(std::lround(averageUnits * xPixelsPerEm / units));
    metrics_.weight = request.weight;
    // A face that is not bold itself is emboldened, as GDI simulates bold. (fontconfig's
    // answer does not tell: it marks a regular face bold when it means to embolden it.)
    const bool boldFace =
        (face->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 600);
    embolden_ = bold && !boldFace;
    return true;
}

bool GlyphFont::Rasterise(uint16_t code) {
    if (kept_ && keptCode_ == code) return true;
    kept_ = false;
    FT_Face face = library_->face;
    const char32_t character = SjisCodeToUnicode(code);
    // A code the page does not define, or a character the face lacks, gives the face's
    // own glyph for a missing character.
    const FT_UInt index = character ? FT_Get_Char_Index(face, character) : 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (embolden_) {
        // GDI's simulated bold: stems one pixel wider, the advance one pixel longer.
        FT_Outline_EmboldenXY(&slot->outline, 64, 0);
        slot->advance.x += 64;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;

    const FT_Bitmap& bitmap = slot->bitmap;
    keptMetrics_ = GlyphMetrics{};
    keptMetrics_.cellIncX = static_cast<int>((slot->advance.x + 32) >> 6);
    keptBits_.clear();
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        keptMetrics_.blackBoxX = bitmap.width;
        keptMetrics_.blackBoxY = bitmap.rows;
        keptMetrics_.originX = slot->bitmap_left;
        keptMetrics_.originY = slot->bitmap_top;
        const size_t rowBytes = (bitmap.width + 3) & ~3u;
        keptBits_.assign(rowBytes * bitmap.rows, 0);
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            // FreeType's pitch is negative for bitmaps stored bottom row first.
            const unsigned char* from = bitmap.pitch >= 0 ? bitmap.buffer + static_cast<size_t>(row) * bitmap.pitch
                                                          : bitmap.buffer + static_cast<size_t>(bitmap.rows - 1 - row) *
                                                                                static_cast<size_t>(-bitmap.pitch);
            uint8_t* to = keptBits_.data() + row * rowBytes;
            for (unsigned column = 0; column < bitmap.width; ++column) to[column] = GreyLevel(from[column]);
        }
    }
    kept_ = true;
    keptCode_ = code;
    return true;
}

uint32_t GlyphFont::GetGlyphGray8(uint16_t code, GlyphMetrics* metrics, uint32_t bufferSize, uint8_t* buffer) {
    if (!Rasterise(code)) return kGlyphError;
    if (metrics) *metrics = keptMetrics_;
    const uint32_t size = static_cast<uint32_t>(keptBits_.size());
    if (!buffer || bufferSize == 0) return size;
    if (bufferSize < size) return kGlyphError;
    if (size) std::memcpy(buffer, keptBits_.data(), size);
    return size;
}

std::string FindJapaneseFontFamily(const std::string& sjisFace) {
    std::string family = FindInstalledJapaneseFamily(SjisToUtf8(sjisFace));
    return family.empty() ? std::string() : Utf8ToSjis(family);
}

}  // namespace plat
