// Fonts in place of GDI's: a FreeType face that fontconfig chose for a face name, sized
// and measured as GDI sizes and measures a font, giving one character at a time as an
// anti-aliased grey bitmap of 65 levels.
//
// A font belongs to one thread at a time: each has its own FreeType library and face,
// so fonts of different threads never share FreeType state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// What a GDI logical font asks for.
struct FontRequest {
    std::string sjisFace;  // the face name, Shift-JIS
    // Positive: the cell height (ascent + descent) in pixels; negative: the character
    // height (the em) in pixels; 0: a default height.
    int height = 0;
    // The average character width, which for a Japanese face is the advance of a
    // half-width character; 0: as the face's own proportions give it for the height.
    int width = 0;
    int weight = 400;  // 400 normal, 700 bold
};

// The measures GDI's text metrics give.
struct TextMetrics {
    int height = 0;   // ascent + descent
    int ascent = 0;   // from the cell's top to the baseline
    int descent = 0;  // from the baseline to the cell's bottom
    int averageCharWidth = 0;
    int weight = 0;
};

// One glyph's black box (the smallest rectangle around its pixels) and where it lies:
// its top-left corner is `originX` right of and `originY` above the character origin
// on the baseline.
struct GlyphMetrics {
    uint32_t blackBoxX = 0;
    uint32_t blackBoxY = 0;
    int originX = 0;
    int originY = 0;
    int cellIncX = 0;  // the advance
    int cellIncY = 0;
};

// GetGlyphGray8's failure value, as GDI's GDI_ERROR.
constexpr uint32_t kGlyphError = 0xFFFFFFFFu;
// The grey levels of a glyph pixel: 0 (no cover) to 64 (full cover).
constexpr int kGreyLevels = 65;

class GlyphFont {
public:
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    // The face fontconfig matches for the name with Japanese coverage, at the size and
    // weight asked for; null when no font file is found or FreeType cannot use it, or
    // when the size is beyond any use (more than 2048 pixels).
    static std::unique_ptr<GlyphFont> Create(const FontRequest& request);

    const TextMetrics& GetTextMetrics() const { return metrics_; }
    // The file the face came from.
    const std::string& GetFile() const { return file_; }

    // GetGlyphOutline with a grey bitmap of 65 levels and the identity transform: the
    // character (a byte 0x00-0xFF, or lead << 8 | trail of Shift-JIS) rasterised, its
    // metrics filled in. Answers the bitmap's size in bytes (rows padded to four bytes,
    // top row first), or 0 for a glyph without pixels. With no buffer or a size of 0 it
    // only answers; otherwise the bitmap is written when the buffer is large enough, and
    // kGlyphError is answered when it is not or the glyph cannot be rasterised.
    uint32_t GetGlyphGray8(uint16_t code, GlyphMetrics* metrics, uint32_t bufferSize, uint8_t* buffer);

private:
    GlyphFont() = default;
    bool Load(const FontRequest& request);
    // Rasterises the character into the kept glyph unless it is the one kept.
    bool Rasterise(uint16_t code);

    struct Library;
    std::unique_ptr<Library> library_;
    std::string file_;
    TextMetrics metrics_;
    bool embolden_ = false;

    // The glyph last rasterised: the size query and the fetch that follows it (and a
    // character drawn again at once, as outlines draw it twice) rasterise once.
    bool kept_ = false;
    uint16_t keptCode_ = 0;
    GlyphMetrics keptMetrics_;
    std::vector<uint8_t> keptBits_;
};

// The family name (Shift-JIS) of an installed font with Japanese coverage whose family
// is the face asked for, as the font spells it; "" when no installed font has it. In
// place of enumerating the font families of a face with the Shift-JIS character set.
std::string FindJapaneseFontFamily(const std::string& sjisFace);

}  // namespace plat
