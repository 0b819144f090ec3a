// STRING_DRAW_PARAM, the request to draw a text, and the routine that lays a text out
// and draws it glyph by glyph: advancing pen, wrapping in a text area, and a line-start
// rule that may keep closing marks on their line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win_defs.h"

class CFontDIB;
class ILayer;

struct STRING_DRAW_PARAM {
    // Shift-JIS; drawing stops at its end or at a 0 byte.
    std::string text;
    // Top-left corner of the next character's cell in the target; advanced in place, so
    // the caller reads the final pen back.
    int32_t x = 0;
    int32_t y = 0;
    // The advance per byte of a character (a double-byte character advances twice this).
    int32_t halfWidth = 0;
    // The pen's step to the next line.
    int32_t lineHeight = 0;
    // Face and edge colours 0xAARRGGBB; their alpha bytes are not used.
    uint32_t colour = 0;
    uint32_t edgeColour = 0;
    // CFontDIB::DrawChar's flags (kGlyphBold, kGlyphOutline, kGlyphBlend, kGlyphShadow).
    uint32_t flags = 0;
    // The wrapping area in the target's coordinates (its top is not read).
    RECT area{0, 0, 0, 0};
    // 1: the line-start rule decides wrapping; 0: plain wrapping at the right edge.
    uint8_t lineStartCheck = 0;
    ILayer* target = nullptr;
};

// The line-start rule (the script machine's): called before a character is placed with
// the character, the pen, the cell width (two half widths), the line height and the
// area; it may move the pen to the next line.
using LineStartRule =
    std::function<void(const char* character, int32_t& x, int32_t& y, int cellWidth, int lineHeight, const RECT& area)>;

// Draws the request's text through the font and leaves the pen where the text ended.
// While a scene skip runs ("/Config/SceneSkip" is 1) nothing is drawn and the pen stays.
// Without a font or a target nothing is drawn either.
//
// Each character: with the line-start check on, the rule runs first; a character whose
// line would end below the area's bottom stops the text; the character is drawn and the
// pen advances; with the check off, a pen that reached the area's right edge goes to the
// start of the next line, and the text stops when that line would end at or below the
// bottom.
void DrawStringWith(STRING_DRAW_PARAM& request, CFontDIB* font, const LineStartRule& lineStart);
