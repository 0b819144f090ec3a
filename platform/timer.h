// Window timers, as SetTimer keeps them: a due timer sends WM_TIMER (wParam = the
// timer's id) to its window once, however many periods passed, and runs again a period
// later. The modal dialog loop serves them (platform/dialog.h); they follow TickCount,
// so the test clock drives them.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace plat {

// Starts or restarts the timer `id` of the window.
void SetTimer(Window* window, uintptr_t id, uint32_t periodMs);
// False when the window has no such timer.
bool KillTimer(Window* window, uintptr_t id);
// Stops every timer of the window (it goes away).
void KillTimers(Window* window);
// Main thread: sends WM_TIMER for one due timer; false when none is due.
bool DispatchDueTimer();
// Milliseconds until the next timer is due (0 when one is due, UINT32_MAX when none runs).
uint32_t TimeToNextTimer();

}  // namespace plat
