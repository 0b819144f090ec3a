#include "platform/accelerator.h"

#include "platform/input_state.h"
#include "platform/win_defs.h"

namespace plat {

bool TranslateAccelerator(Window* window, const AcceleratorTable* table, const Message& m) {
    if (!table || !window) return false;
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    // Alt is part of the message itself (WM_SYSKEYDOWN with the context bit), Shift and
    // Control come from the keyboard's state, as the system reads them.
    bool alt = m.message == WM_SYSKEYDOWN && (m.lParam & (1 << 29));
    bool shift = IsKeyDown(VK_SHIFT);
    bool control = IsKeyDown(VK_CONTROL);
    for (const Accelerator& a : *table) {
        if (!(a.flags & FVIRTKEY) || a.key != m.wParam) continue;
        if (((a.flags & FALT) != 0) != alt) continue;
        if (((a.flags & FSHIFT) != 0) != shift) continue;
        if (((a.flags & FCONTROL) != 0) != control) continue;
        SendMessage(window, WM_COMMAND, (1u << 16) | (a.command & 0xFFFF), 0);
        return true;
    }
    return false;
}

}  // namespace plat
