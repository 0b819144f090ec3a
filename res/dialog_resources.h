// The program's dialog templates (111 window settings, 113 full-screen page, 114
// window-size page, 115 display test, 120 version box) and cursor groups (136 the hand
// over the version box's link).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialog_template.h"

namespace res {

// Null for an unknown id.
const plat::DialogTemplate* LoadDialog(unsigned id);

struct CursorPicture {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};
// False for an unknown id.
bool LoadCursor(unsigned id, CursorPicture* cursor);

}  // namespace res
