#include "tools/akbtool/paint.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace akbtool {

Picture PaintRects(int width, int height, const std::vector<PaintRect>& rects) {
    Picture picture;
    picture.width = std::max(width, 0);
    picture.height = std::max(height, 0);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    for (const PaintRect& r : rects) {
        const int64_t left = std::max<int64_t>(r.x, 0), top = std::max<int64_t>(r.y, 0);
        const int64_t right = std::min<int64_t>(int64_t{r.x} + r.width, picture.width);
        const int64_t bottom = std::min<int64_t>(int64_t{r.y} + r.height, picture.height);
        for (int64_t y = top; y < bottom; ++y)
            for (int64_t x = left; x < right; ++x) picture.At(static_cast<int>(x), static_cast<int>(y)) = r.colour;
    }
    return picture;
}

namespace {

bool ParseInt(const std::string& word, int* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < -1000000 || v > 1000000) return false;
    *out = static_cast<int>(v);
    return true;
}

bool ParseColour(const std::string& word, uint32_t* out) {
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
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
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
