// CFontDIB: the glyph renderer. It keeps a normal and a bold font of one face at one
// character size, rasterises one Shift-JIS character at a time into a 128 × 128 cell of
// its own, and composes the cell into a target layer plain, outlined or shadowed.
//
// One renderer serves one thread at a time (its cell and fonts are its own); every user
// owns its own renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/glyph_font.h"
#include "render/dibdc.h"

class ILayer;

// A font as CFontDIB holds it; null when the font could not be made.
using HFONT = plat::GlyphFont*;

// Drawing flags of CFontDIB::DrawChar and of text requests.
constexpr uint32_t kGlyphBold = 0x1;
// A one-pixel rim in the edge colour around the character.
constexpr uint32_t kGlyphOutline = 0x2;
// The first composition blends into the target, keeping its alpha, instead of copying
// whole pixels.
constexpr uint32_t kGlyphBlend = 0x4;
// A shadow in the edge colour one pixel right and down (not with an outline).
constexpr uint32_t kGlyphShadow = 0x8;

class CFontDIB {
public:
    static constexpr int kCellSize = 128;
    static constexpr size_t kFaceNameBytes = 31;

    CFontDIB();
    ~CFontDIB();
    CFontDIB(const CFontDIB&) = delete;
    CFontDIB& operator=(const CFontDIB&) = delete;

    // Makes the glyph cell and resolves the face: the name an installed Japanese font
    // gives that face, else the face as given. Throws CExecException when the cell cannot
    // be made.
    void Create(const std::string& face);
    // (Re)makes both fonts for cells of width × height (the normal font half as wide as
    // the cell, the bold one two pixels smaller each way) and prepares the cell. A font
    // that cannot be made stays null and is reported. Returns 1.
    int SetSize(int width, int height);
    // A font of the face at that size and weight; null, reported once per run, when it
    // cannot be made.
    std::unique_ptr<plat::GlyphFont> CreateFont(int width, int height, int weight);
    // Rasterises one character (a lead byte takes the byte after it) into the cell: RGB
    // the colour, alpha the glyph's coverage; everything else transparent black.
    void RenderGlyph(const char* character, uint32_t colour, HFONT font);
    // Draws one character with its cell's top-left corner at (x, y) of the target.
    // Nothing is drawn when the font the flags ask for is missing.
    void DrawChar(const char* character, int x, int y, uint32_t colour, uint32_t edgeColour, ILayer* target,
                  uint32_t flags);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const std::string& GetFaceName() const { return m_FaceName; }
    HFONT GetNormalFont() const { return m_NormalFont.get(); }
    HFONT GetBoldFont() const { return m_BoldFont.get(); }
    // The cell the last character was rasterised into.
    CDIBDC* GetCell() const { return m_Cell.get(); }

private:
    // Declared first so that it goes last: the fonts are deleted before the cell.
    std::unique_ptr<CDIBDC> m_Cell;
    std::unique_ptr<plat::GlyphFont> m_NormalFont;
    std::unique_ptr<plat::GlyphFont> m_BoldFont;
    int m_Width = 0;
    int m_Height = 0;
    std::string m_FaceName;
    // The grey bitmap of the character being rasterised, kept to spare an allocation
    // per character.
    std::vector<uint8_t> m_Grey;
};

// A missing font is reported once per run; tests start each case afresh.
void ResetFontFailureReport();
