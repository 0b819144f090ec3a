/*
 * Answers display-mode questions from the platform for the main window's display, and holds the
 * one pointer that decides which source callers get. The platform source caches nothing: each call
 * queries again, and GetSettingsModeSize walks a fresh list.
 */
#include "core/display_mode_source.h"

#include "platform/display_modes.h"

namespace {

// The display that holds the main window, as the platform reports it.
class PlatformDisplayModes : public IDisplayModeSource {
public:
    std::vector<DisplayModeInfo> GetModes() override {
        std::vector<DisplayModeInfo> modes;
        for (const plat::DisplayMode& m : plat::ListDisplayModes(plat::Window::Main()))
            if (m.width > 0 && m.height > 0 && m.bitsPerPixel > 0)
                modes.push_back({static_cast<unsigned>(m.width), static_cast<unsigned>(m.height), static_cast<unsigned>(m.bitsPerPixel)});
        return modes;
    }
    ScreenSize GetDesktopSize() override {
        plat::DisplayMode desktop = plat::DesktopDisplayMode(plat::Window::Main());
        return {desktop.width, desktop.height};
    }
    // The full-screen settings take the mode of the picture's size when the display
    // has one.
    ScreenSize GetSettingsModeSize() override {
        ScreenSize logical = GetOriginalSize();
        // Only the size has to match, exactly; the colour depth is not looked at.
        for (const DisplayModeInfo& m : GetModes())
            if (m.width == static_cast<unsigned>(logical.width) && m.height == static_cast<unsigned>(logical.height)) return logical;
        return {0, 0};
    }
    bool CanChangeMode() override { return plat::CanChangeDisplayMode(plat::Window::Main()); }
};

PlatformDisplayModes g_platformModes;
// Not owned: the setter keeps the bare pointer, so a source must be replaced or reset to null
// before it is destroyed.
IDisplayModeSource* g_source = nullptr;

}  // namespace

IDisplayModeSource* GetDisplayModeSource() { return g_source ? g_source : &g_platformModes; }
void SetDisplayModeSource(IDisplayModeSource* source) { g_source = source; }
