// Coded pictures: flat rectangles of colour on a transparent ground, so that a test can
// tell from one pixel which picture (and which state of it) was drawn there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/akbtool/picture.h"

namespace akbtool {

struct PaintRect {
    int x = 0, y = 0, width = 0, height = 0;
    uint32_t colour = 0;  // 0xAARRGGBB
};

// A width × height picture of transparent black with the rectangles painted over it in
// order; the parts of a rectangle outside the picture are left out.
Picture PaintRects(int width, int height, const std::vector<PaintRect>& rects);

// Lays `over` (labels and marks drawn on a transparent ground) over the painted picture
// with straight-alpha "over" composition: where `over` is transparent the picture keeps
// its pixels exactly. False, with the reason in *error, when the sizes differ.
bool LayOver(Picture& picture, const Picture& over, std::string* error);

// The recipe's text form: "WIDTH HEIGHT" on the first line, then one rectangle a line,
// "X Y WIDTH HEIGHT AARRGGBB"; "#" starts a comment and empty lines are skipped. False,
// with the line and what is wrong in *error, on anything else.
bool ParsePaintRecipe(const std::string& text, int* width, int* height, std::vector<PaintRect>* rects,
                      std::string* error);

}  // namespace akbtool
