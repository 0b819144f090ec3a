/*
 * Keeps a plain list of window timers and serves them by polling: a caller asks how long until the
 * next one is due, then dispatches one at a time. An entry is identified by window and id
 * together. Both polling functions first drop entries whose window is gone, so the rest of their
 * work sees live windows. The list has no lock, which ties these calls to the main thread.
 */
#include "platform/timer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/clock.h"
#include "platform/win_defs.h"

namespace plat {
namespace {

struct Timer {
    Window* window;
    uintptr_t id;
    uint32_t period;
    uint32_t due;
};

std::vector<Timer> g_timers;  // main thread only

// Tick counts wrap; a timer is due once the signed distance to its time is not positive.
bool IsDue(const Timer& t, uint32_t now) { return static_cast<int32_t>(t.due - now) <= 0; }

void DropDeadTimers() {
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [](const Timer& t) { return !Window::IsWindow(t.window); }),
                   g_timers.end());
}

}  // namespace

void SetTimer(Window* window, uintptr_t id, uint32_t periodMs) {
    uint32_t now = TickCount();
    for (Timer& t : g_timers)
        if (t.window == window && t.id == id) {
            t.period = periodMs;
            t.due = now + periodMs;
            return;
        }
    g_timers.push_back({window, id, periodMs, now + periodMs});
}

bool KillTimer(Window* window, uintptr_t id) {
    auto it = std::find_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == g_timers.end()) return false;
    g_timers.erase(it);
    return true;
}

void KillTimers(Window* window) {
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.window == window; }), g_timers.end());
}

bool DispatchDueTimer() {
    DropDeadTimers();
    uint32_t now = TickCount();
    for (Timer& t : g_timers) {
        if (!IsDue(t, now)) continue;
        // Counted from now rather than from the old due time, so missed periods merge: period 100,
        // due at 1000, served at 1350, next due at 1450.
        t.due = now + t.period;
        Window* window = t.window;
        uintptr_t id = t.id;
        // The handler may kill or set timers, so the entry is not touched after this.
        SendMessage(window, WM_TIMER, id, 0);
        return true;
    }
    return false;
}

uint32_t TimeToNextTimer() {
    DropDeadTimers();
    uint32_t now = TickCount();
    uint32_t next = std::numeric_limits<uint32_t>::max();
    // Unsigned subtraction stays right across the wrap: due 0x10 with now 0xFFFFFFF0 gives 32.
    for (const Timer& t : g_timers) next = std::min(next, IsDue(t, now) ? 0u : t.due - now);
    return next;
}

}  // namespace plat
