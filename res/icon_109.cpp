// Icon 109: the main window's icon, a 32 × 32 picture drawn from this character map.

#include "res/resources.h"

namespace res {
namespace {

// '.' transparent, 'o' outline, 'b' body, 'w' light, 'p' accent.
const char* const kIcon109[32] = {
    "................................", "..........oooooooooooo..........", "........oobbbbbbbbbbbboo........",
    "......oobbbbbbbbbbbbbbbboo......", ".....obbbbwwwbbbbbbbbbbbbbo.....", "....obbbwwwwwbbbbbbbbbbbbbbo....",
    "...obbbwwwwwbbbbbbbbbbbbbbbbo...", "...obbwwwwbbbbbbbbbbbbbbbbbbo...", "..obbbwwwbbbbbbbbbbbbbbbbbbbbo..",
    "..obbbbbbbbbbbbbbbbbbbbbbbbbbo..", ".obbbbbbbbbbbbbbbbbbbbbbbbbbbbo.", ".obbbbbbbpbbbbbbbbbbbbpbbbbbbbo.",
    ".obbbbbbbppbbbbbbbbbbppbbbbbbbo.", ".obbbbbbbbppbbbbbbbbppbbbbbbbbo.", ".obbbbbbbbbppbbbbbbppbbbbbbbbbo.",
    ".obbbbbbbbbbppbbbbppbbbbbbbbbbo.", ".obbbbbbbbbbbppbbppbbbbbbbbbbbo.", ".obbbbbbbbbbbbppppbbbbbbbbbbbbo.",
    ".obbbbbbbbbbbbbppbbbbbbbbbbbbbo.", ".obbbbbbbbbbbbbbbbbbbbbbbbbbbbo.", "..obbbbbbbbbbbbbbbbbbbbbbbbbbo..",
    "..obbbbbbbbbbbbbbbbbbbbbbbbbbo..", "...obbbbbbbbbbbbbbbbbbbbbbbbo...", "...obbbbbbbbbbbbbbbbbbbbbbbbo...",
    "....obbbbbbbbbbbbbbbbbbbbbbo....", ".....obbbbbbbbbbbbbbbbbbbbo.....", "......oobbbbbbbbbbbbbbbboo......",
    "........oobbbbbbbbbbbboo........", "..........oooooooooooo..........", "................................",
    "................................", "................................",
};

// Gives 0xAARRGGBB values, opaque for the four drawn letters. The default covers '.' and would
// also turn a mistyped letter into a transparent pixel without any error.
uint32_t Colour(char c) {
    switch (c) {
    case 'o': return 0xFF2A1F4Fu;
    case 'b': return 0xFF4B6CB7u;
    case 'w': return 0xFFD8E4FFu;
    case 'p': return 0xFFF2C14Eu;
    default: return 0x00000000u;
    }
}

}  // namespace

// An unknown id returns before the icon is touched. For 109 the pointer must be valid, since it is
// written without a test.
bool LoadIcon(unsigned id, Icon* icon) {
    if (id != 109) return false;
    icon->width = 32;
    icon->height = 32;
    // Old pixels needn't be cleared, because the loops below write all 1024 elements.
    icon->pixels.resize(32 * 32);
    // Rows are stored one after the other, top first: row 1, column 10 is 'o', so pixel 1 * 32 +
    // 10 = 42 gets 0xFF2A1F4F. Each row string must be 32 characters long.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) icon->pixels[static_cast<size_t>(y) * 32 + x] = Colour(kIcon109[y][x]);
    return true;
}

}  // namespace res
