// The display modes of a display, as the full-screen settings list them, and whether
// the system lets the program change the mode at all.
#pragma once

#include <vector>

#include "platform/window.h"

namespace plat {

struct DisplayMode {
    int width = 0;
    int height = 0;
    // Bits a pixel takes in memory (bytes per pixel × 8): a display with 8 bits per
    // channel and an unused byte counts as 32, as its Direct3D format does.
    int bitsPerPixel = 0;
    int refreshRate = 0;
};

// The modes of the display that holds the window (the first display without one), in
// the system's order; empty without video.
std::vector<DisplayMode> ListDisplayModes(const Window* window);
// The desktop's mode on that display.
DisplayMode DesktopDisplayMode(const Window* window);
// Whether a real change of the display mode can be made: the system's driver changes
// modes (X11 with RandR, KMS) and offers more than one size. Virtual servers (Xvfb),
// Wayland (whose modes are only scaled) and the headless drivers cannot.
bool CanChangeDisplayMode(const Window* window);

}  // namespace plat
