// What the application frame needs of the renderer, declared here so that the frame
// does not depend on the renderer's headers. The renderer registers itself when it
// has a render control and unregisters when it goes away.
#pragma once

#include "app/critical_section.h"
#include "platform/window.h"

class IRenderControl {
public:
    virtual ~IRenderControl() = default;
    // The lock held while anything draws into the frame or presents it.
    virtual ICriticalSection* GetRenderLock() = 0;
    // Renders and presents at once.
    virtual void RedrawNow() = 0;
};

// Where the renderer placed the picture inside the client area, for the full-screen
// menu band.
class IPictureGeometry {
public:
    virtual ~IPictureGeometry() = default;
    // The picture's rectangle in client coordinates (offsets may be negative).
    virtual plat::Rect GetPictureRect() = 0;
    // Width of the display that the renderer holds.
    virtual int GetDisplayWidth() = 0;
};

void SetRenderControl(IRenderControl* control);
// Null while no render control exists.
IRenderControl* GetRenderControl();
void SetPictureGeometry(IPictureGeometry* geometry);
// Null while the renderer has not registered.
IPictureGeometry* GetPictureGeometry();
