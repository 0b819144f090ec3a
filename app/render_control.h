// What the application frame needs of the renderer, declared here so that the frame
// does not depend on the renderer's headers. The renderer registers itself when it
// has a render control and unregisters when it goes away.
#pragma once

#include "app/critical_section.h"

class IRenderControl {
public:
    virtual ~IRenderControl() = default;
    // The lock held while anything draws into the frame or presents it.
    virtual ICriticalSection* GetRenderLock() = 0;
    // Renders and presents at once.
    virtual void RedrawNow() = 0;
};

void SetRenderControl(IRenderControl* control);
// Null while no render control exists.
IRenderControl* GetRenderControl();
