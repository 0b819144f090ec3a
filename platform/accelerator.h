// Accelerator tables: key combinations that become WM_COMMAND messages in the pump.
#pragma once

#include <vector>

#include "platform/window.h"

namespace plat {

struct Accelerator {
    unsigned flags;  // FVIRTKEY with FALT, FCONTROL, FSHIFT
    unsigned key;    // virtual key
    unsigned command;
};

using AcceleratorTable = std::vector<Accelerator>;

// When the key message matches an entry, sends WM_COMMAND (HIWORD 1) to the window and
// answers true. Key-down messages only (WM_KEYDOWN, WM_SYSKEYDOWN).
bool TranslateAccelerator(Window* window, const AcceleratorTable* table, const Message& message);

}  // namespace plat
