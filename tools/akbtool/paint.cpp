/*
 * Reads a text recipe of flat coloured rectangles, paints them and blends an overlay onto the
 * result. ParsePaintRecipe yields a size and a list, PaintRects draws the list into a new picture,
 * and LayOver changes a picture in place. They share no state; the caller carries the results from
 * one to the next. The error pointer must not be null, since failures write through it unchecked.
 */
#include "tools/akbtool/paint.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tools/common/text_form.h"

namespace akbtool {

Picture PaintRects(int width, int height, const std::vector<PaintRect>& rects) {
    Picture picture;
    // A negative side counts as 0 and gives a picture without pixels.
    picture.width = std::max(width, 0);
    picture.height = std::max(height, 0);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    for (const PaintRect& r : rects) {
        const int64_t left = std::max<int64_t>(r.x, 0), top = std::max<int64_t>(r.y, 0);
        // The sums run in 64 bits so that x + width cannot overflow. In a picture 10 wide, x = -3
        // with width 5 gives left 0 and right 2, so columns 0 and 1 are painted; a rectangle
        // wholly outside leaves an empty range.
        const int64_t right = std::min<int64_t>(int64_t{r.x} + r.width, picture.width);
        const int64_t bottom = std::min<int64_t>(int64_t{r.y} + r.height, picture.height);
        // The colour replaces the pixel, alpha included, so a later rectangle hides an earlier one
        // even where it is transparent.
        for (int64_t y = top; y < bottom; ++y)
            for (int64_t x = left; x < right; ++x) picture.At(static_cast<int>(x), static_cast<int>(y)) = r.colour;
    }
    return picture;
}

bool LayOver(Picture& picture, const Picture& over, std::string* error) {
    if (over.width != picture.width || over.height != picture.height) {
        *error = "the overlay is " + std::to_string(over.width) + " x " + std::to_string(over.height) +
                 ", the picture " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
        return false;
    }
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t s = over.pixels[i], d = picture.pixels[i];
        const uint32_t sa = s >> 24, da = d >> 24;
        // Besides keeping the pixel exactly, this skip keeps total above zero for the divisions
        // below.
        if (sa == 0) continue;
        if (sa == 255) {
            picture.pixels[i] = s;
            continue;
        }
        // Both weights scaled by 255 × 255, so that every product stays whole.
        const uint64_t sw = uint64_t{sa} * 255, dw = uint64_t{da} * (255 - sa), total = sw + dw;
        // total is the resulting alpha times 255, rounded back here. For sa 128 over da 255, sw is
        // 32640, dw is 32385 and total is 65025, which gives 255.
        uint32_t out = static_cast<uint32_t>((total + 127) / 255) << 24;
        for (int shift : {16, 8, 0}) {
            // Each channel is the weighted mean of both colours, rounded to the nearest: with the
            // weights above, 255 over 0 gives 128.
            const uint64_t sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
            out |= static_cast<uint32_t>((sc * sw + dc * dw + total / 2) / total) << shift;
        }
        picture.pixels[i] = out;
    }
    return true;
}

namespace {

// Sizes and places stay far from the int range, so that a rectangle's edges add up.
bool ParseInt(const std::string& word, int* out) {
    int32_t v = 0;
    if (!tooltext::ParseInt32(word, &v) || v < -1000000 || v > 1000000) return false;
    *out = v;
    return true;
}

bool ParseColour(const std::string& word, uint32_t* out) {
    // The check comes first because strtoul by itself would also take leading blanks, a sign or a
    // 0x prefix.
    if (word.size() != 8 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    *out = static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16));
    return true;
}

}  // namespace

bool ParsePaintRecipe(const std::string& text, int* width, int* height, std::vector<PaintRect>* rects,
                      std::string* error) {
    std::istringstream lines(text);
    std::string line;
    bool sized = false;
    rects->clear();
    // Skipped lines are counted too, so that the number in a message matches the line of the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::vector<std::string> words = tooltext::Words(line);
        if (words.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!sized) {
            if (words.size() != 2 || !ParseInt(words[0], width) || !ParseInt(words[1], height) || *width < 1 ||
                *height < 1) {
                *error = where + "the picture's size WIDTH HEIGHT comes first";
                return false;
            }
            sized = true;
            continue;
        }
        PaintRect r;
        // A width or height of 0 is accepted and simply paints nothing. After a bad line, rects
        // still holds the rectangles read before it.
        if (words.size() != 5 || !ParseInt(words[0], &r.x) || !ParseInt(words[1], &r.y) ||
            !ParseInt(words[2], &r.width) || !ParseInt(words[3], &r.height) || !ParseColour(words[4], &r.colour)) {
            *error = where + "a rectangle is X Y WIDTH HEIGHT AARRGGBB";
            return false;
        }
        rects->push_back(r);
    }
    if (!sized) {
        *error = "the recipe has no size";
        return false;
    }
    return true;
}

}  // namespace akbtool
