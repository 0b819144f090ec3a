// The main window as the application object's message pump sees it: its handle and
// accelerators, and whether it is closing. The view registers itself while it exists
// (frame/), so that the pump translates the window's accelerators and every wait loop
// ends once the window closes.
#pragma once

#include "platform/accelerator.h"
#include "platform/window.h"

class IPumpWindow {
public:
    virtual plat::Window* GetHandle() = 0;
    virtual const plat::AcceleratorTable* GetAccelerators() = 0;
    virtual bool IsClosing() = 0;

protected:
    ~IPumpWindow() = default;
};

// Null while there is no view.
void SetPumpWindow(IPumpWindow* window);
IPumpWindow* FindPumpWindow();
