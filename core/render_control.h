// What the application frame needs of the renderer, declared here so that the frame
// does not depend on the renderer's headers. The renderer registers itself as soon as
// its render control exists (set-up has begun) and unregisters when it goes away;
// "ready" means registered.
#pragma once

#include <cstdint>

#include "core/critical_section.h"
#include "platform/window.h"

class IRenderControl {
public:
    virtual ~IRenderControl() = default;
    // The lock held while anything draws into the frame or presents it.
    virtual ICriticalSection* GetRenderLock() = 0;
    // Renders and presents at once.
    virtual void RedrawNow() = 0;
    // The display operations below answer "cannot" unless a renderer offers them.
    // Switches between window and full screen; a negative result is a failure.
    virtual int32_t ToggleFullScreen() { return -1; }
    // Whether the device is in its exclusive full-screen state now.
    virtual bool IsExclusiveFullScreen() { return false; }
    // Whether the renderer shows the game full screen now (exclusive, or a window over
    // the whole display); after a failed switch, the mode that it kept.
    virtual bool IsFullScreenMode() { return false; }
    // Follows a change of the window's client size (called under the render lock).
    virtual int32_t OnResize() { return -1; }
    // The rectangle of the monitor nearest to a point (screen coordinates).
    virtual plat::Rect GetNearestMonitorRect(int x, int y);
    // Where the picture lies in the client area (offsets may be negative), for the
    // full-screen menu band.
    virtual plat::Rect GetPictureRect();
    // Width of the display that the renderer holds.
    virtual int GetDisplayWidth() { return GetPictureRect().Width(); }
};

void SetRenderControl(IRenderControl* control);
// Null while no render control exists.
IRenderControl* GetRenderControl();
