// What the game asks of the displays outside the renderer: the desktop's size and depth.
#pragma once

#include "platform/window.h"

namespace plat {

// System metrics as the game reads them (SM_CXSCREEN, SM_CYSCREEN, SM_CYMENU).
int GetSystemMetrics(int index);
// The usable rectangle of the display that holds most of the window (or the first).
Rect DesktopRect(const Window* window);
// Bits per pixel of the desktop on the display that holds the window (or the first);
// 32 when it cannot be learnt.
int DesktopBitsPerPixel(const Window* window);

}  // namespace plat
