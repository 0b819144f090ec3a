// The displays that the device offers as adapters, with their modes, and the window's
// full-screen states: from SDL, or a set of displays a test describes.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/d3d_defs.h"
#include "platform/window.h"

namespace plat::gfx {

struct DisplayDesc {
    std::string name;
    plat::Rect bounds;  // the monitor rectangle in desktop coordinates
    plat::Rect usable;  // without task bars
    D3DDISPLAYMODE desktop;
    std::vector<D3DDISPLAYMODE> modes;
};

// The displays now, in SDL's order.
std::vector<DisplayDesc> EnumerateDisplays();
// Whether the video driver can switch a display's mode for an exclusive full screen
// (the dummy and off-screen drivers cannot).
bool ExclusiveFullScreenAvailable();
// The Direct3D format of an SDL pixel format (unknown when it has none).
D3DFORMAT FormatOfSdlPixels(uint32_t sdlFormat);

// The window over its whole display without a mode change (a "full-screen desktop"
// window), or back to a normal window. False when the system refuses.
bool SetDesktopFullScreen(plat::Window* window, bool on);
bool IsDesktopFullScreen(const plat::Window* window);
// The display's mode changed to `mode` and the window made exclusive on it, or back.
bool EnterExclusiveFullScreen(plat::Window* window, const D3DDISPLAYMODE& mode);
void LeaveExclusiveFullScreen(plat::Window* window);
bool IsExclusiveFullScreen(const plat::Window* window);

// Test controls of the device's back end. Reset() returns to the real one.
namespace test_hooks {
// Displays in place of SDL's; `exclusive` says whether mode changes can be made.
void SetDisplays(const std::vector<DisplayDesc>& displays, bool exclusive);
// A reference device is listed besides the hardware device.
void OfferReferenceDevice(bool offer);
// Creating a device of the type fails with the result (0: it succeeds again).
void FailCreateDevice(D3DDEVTYPE type, HRESULT result);
// The raster status the device reports: not available (false) or in/outside the
// vertical blank.
void SetRasterStatus(bool available, bool inVBlank);
void Reset();

// What the device reads of the hooks.
struct State {
    bool displaysSet = false;
    std::vector<DisplayDesc> displays;
    bool exclusive = false;
    bool offerReference = false;
    HRESULT failHal = 0, failRef = 0;
    bool rasterAvailable = false, inVBlank = false;
};
State Current();
}  // namespace test_hooks

}  // namespace plat::gfx
