// The list of display modes that the full-screen page offers: which modes are listed,
// their texts and marks, and which item is chosen. It works on a plain list of modes so
// that it does not depend on where they come from.
#pragma once

#include <string>
#include <vector>

#include "core/config_accessors.h"

struct DisplayModeInfo {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bitsPerPixel = 0;  // the mode's format in bits a pixel (X8R8G8B8 counts 32)
};

struct DisplayModeListInput {
    std::vector<DisplayModeInfo> modes;  // in the display's order
    ScreenSize logical{0, 0};            // the game's picture
    ScreenSize desktop{0, 0};            // the desktop's current size (gets the mark)
    ScreenSize edited{0, 0};             // the full-screen size being edited
    ScreenSize settingsMode{0, 0};       // the display mode of the full-screen settings
    bool showAll = false;                // list modes smaller than the picture too
};

struct DisplayModeListItem {
    std::string text;  // Shift-JIS
    DisplayModeInfo mode;
};

struct DisplayModeList {
    std::vector<DisplayModeListItem> items;
    int select = -1;  // the item to select, -1 for none
};

// Takes the 32-bit modes (unless showAll, only those at least as large as the picture),
// each size once; marks the desktop's size with "　　★"; selects the edited size's
// item, else the settings' mode, else the desktop's.
DisplayModeList BuildDisplayModeList(const DisplayModeListInput& input);
// "32 Bit Color（ True Color ）" and its kin.
std::string DepthText(unsigned bitsPerPixel);
