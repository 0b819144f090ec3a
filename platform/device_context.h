// The drawing state of a memory layer in place of a GDI memory device context: the font
// selected into it, whose glyphs are asked through it, and the text and stretch settings
// that drawing into the layer uses.
#pragma once

#include <cstdint>

#include "platform/glyph_font.h"

namespace plat {

// Background modes and stretch modes, numbered as GDI numbers them.
constexpr int kBkTransparent = 1;
constexpr int kBkOpaque = 2;
constexpr int kStretchHalftone = 4;

class DeviceContext {
public:
    // Selects the font (null: none) and answers the one selected before.
    GlyphFont* SelectFont(GlyphFont* font) {
        GlyphFont* previous = font_;
        font_ = font;
        return previous;
    }
    GlyphFont* GetFont() const { return font_; }

    // The selected font's metrics; false with no font selected.
    bool GetTextMetrics(TextMetrics* metrics) const;
    // GlyphFont::GetGlyphGray8 of the selected font; kGlyphError with none.
    uint32_t GetGlyphOutline(uint16_t code, GlyphMetrics* metrics, uint32_t bufferSize, uint8_t* buffer) const;

    void SetTextColor(uint32_t colour) { textColour_ = colour; }
    uint32_t GetTextColor() const { return textColour_; }
    void SetBkColor(uint32_t colour) { bkColour_ = colour; }
    uint32_t GetBkColor() const { return bkColour_; }
    void SetBkMode(int mode) { bkMode_ = mode; }
    int GetBkMode() const { return bkMode_; }
    void SetStretchBltMode(int mode) { stretchMode_ = mode; }
    int GetStretchBltMode() const { return stretchMode_; }

private:
    GlyphFont* font_ = nullptr;
    uint32_t textColour_ = 0;
    uint32_t bkColour_ = 0xFFFFFF;
    int bkMode_ = kBkOpaque;
    int stretchMode_ = 1;
};

}  // namespace plat
