// Cursor 136: a pointing hand, 32 × 32, hot spot at the tip of the finger.
#include "res/dialog_resources.h"

namespace res {
namespace {

// '.' transparent, 'o' outline, 'w' white.
const char* const kCursor136[32] = {
    ".....oo.........................", "....owwo........................", "....owwo........................",
    "....owwo........................", "....owwo........................", "....owwooo......................",
    "....owwowwooo...................", "....owwowwowwoo.................", "....owwowwowwowo................",
    "oo..owwowwowwowwo...............", "owwoowwwwwwwwowwo...............", "owwwowwwwwwwwwwwo...............",
    ".owwowwwwwwwwwwwo...............", "..owwwwwwwwwwwwwo...............", "..owwwwwwwwwwwwwo...............",
    "...owwwwwwwwwwwwo...............", "...owwwwwwwwwwwo................", "....owwwwwwwwwwo................",
    "....owwwwwwwwwwo................", ".....owwwwwwwwo.................", ".....owwwwwwwwo.................",
    ".....oooooooooo.................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................",
};

}  // namespace

// The id and the pointer are tested before anything is written, so a false return leaves the
// caller's picture as it was.
bool LoadCursor(unsigned id, CursorPicture* cursor) {
    if (id != 136 || !cursor) return false;
    cursor->width = 32;
    cursor->height = 32;
    // Column 5 of row 0 is the left one of the two outline pixels that top the finger; redrawing
    // the map means moving this too.
    cursor->hotX = 5;
    cursor->hotY = 0;
    // assign gives exactly 1024 pixels whatever the vector held before, so the largest index
    // written below, 31 * 32 + 31 = 1023, is in range.
    cursor->pixels.assign(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Every row string must hold 32 characters, or this reads beyond its end.
            char c = kCursor136[y][x];
            // Row 1, column 5 is 'w', so pixel 1 * 32 + 5 = 37 becomes opaque white.
            cursor->pixels[y * 32 + x] = c == 'o' ? 0xFF000000u : c == 'w' ? 0xFFFFFFFFu : 0x00000000u;
        }
    return true;
}

}  // namespace res
