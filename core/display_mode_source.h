// Where the full-screen page reads the display modes from: the renderer's enumeration
// (the full-screen adapter's modes) once the renderer has set up, else the platform's
// list of the display that holds the main window.
#pragma once

#include <vector>

#include "core/config_accessors.h"
#include "core/display_mode_list.h"

class IDisplayModeSource {
public:
    virtual ~IDisplayModeSource() = default;
    // The modes of the full-screen adapter, in its order.
    virtual std::vector<DisplayModeInfo> GetModes() = 0;
    // The desktop's current size on that adapter (its monitor rectangle).
    virtual ScreenSize GetDesktopSize() = 0;
    // The display mode chosen for the full-screen settings (0 × 0 when none).
    virtual ScreenSize GetSettingsModeSize() = 0;
    // Whether a real change of the display mode can be made here.
    virtual bool CanChangeMode() = 0;
};

// The source in use: the one set, else the platform's.
IDisplayModeSource* GetDisplayModeSource();
// Null goes back to the platform's source.
void SetDisplayModeSource(IDisplayModeSource* source);
