// The full-screen page's list of display modes, read from the renderer's enumeration:
// the modes of the adapter of the full-screen settings.
#pragma once

#include "core/display_mode_source.h"

class CDirect3DApp;

class CDirect3DDisplayModes : public IDisplayModeSource {
public:
    explicit CDirect3DDisplayModes(CDirect3DApp* app) : m_App(app) {}
    std::vector<DisplayModeInfo> GetModes() override;
    ScreenSize GetDesktopSize() override;
    ScreenSize GetSettingsModeSize() override;
    bool CanChangeMode() override;

private:
    CDirect3DApp* m_App;
};

// The standard bits a pixel of a display format (X8R8G8B8 and A2R10G10B10 both count 32).
unsigned FormatBitsPerPixel(int format);
