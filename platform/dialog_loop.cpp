// The modal dialog loop.
#include <algorithm>

#include "platform/clock.h"
#include "platform/dialog_internal.h"
#include "platform/timer.h"
#include "platform/win_defs.h"

namespace plat {

// Runs a modal dialog on the caller's stack: builds it, centres it, sends WM_INITDIALOG, then
// disables the owner and loops until the dialog is marked ended or it or its owner is gone. Each
// pass does one piece of work, in the order messages, deferred work, timers, and draws and sleeps
// only when none is left.
Window* BuildModalDialog(Window* owner, const DialogTemplate& dialog, DialogProcedure procedure);  // dialog.cpp

namespace {

std::function<void(Window*)> g_idleHook;

// Decides what the loop drops when the target window is disabled; other messages, such as paints,
// still reach it.
bool IsInput(const Message& msg) {
    uint32_t m = msg.message;
    if (m >= WM_KEYDOWN && m <= 0x0109) return true;        // keys and characters
    if (m >= WM_MOUSEMOVE && m <= 0x020E) return true;      // mouse
    if (m >= WM_IME_STARTCOMPOSITION && m <= WM_IME_COMPOSITION) return true;
    if (m >= WM_IME_SETCONTEXT && m <= WM_IME_CHAR) return true;
    if (m == WM_TOUCH || m == WM_SETCURSOR) return true;
    // The close box of a disabled window does nothing.
    return m == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE;
}

// Centres a dialog over its owner's client area (the owner's picture), as DS_CENTER does.
void CenterOverOwner(Window* dialog, Window* owner) {
    Rect client = owner->ClientRect();
    Rect r = dialog->ChildRect();
    // A 400-pixel dialog over a 640-pixel client lands at x = 120; one wider than the client is
    // held at 0 instead of going negative.
    int x = std::max(0, (client.Width() - r.Width()) / 2);
    int y = std::max(0, (client.Height() - r.Height()) / 2);
    dialog->SetChildRect({x, y, x + r.Width(), y + r.Height()});
}

}  // namespace

namespace dialog_test {
void SetIdleHook(std::function<void(Window* dialog)> hook) { g_idleHook = std::move(hook); }
}  // namespace dialog_test

using namespace dialog_internal;

intptr_t DialogBoxIndirectParam(Window* owner, const DialogTemplate& dialog, DialogProcedure procedure,
                                intptr_t initParam) {
    Window* window = BuildModalDialog(owner, dialog, std::move(procedure));
    if (!window) return -1;
    CenterOverOwner(window, owner);
    Window* focus = nullptr;
    for (Window* child : Window::Children(window))
        if (IsWindowEnabled(child)) {
            focus = child;
            break;
        }
    SendMessage(window, WM_INITDIALOG, reinterpret_cast<uintptr_t>(focus), initParam);

    // An owner that was already disabled stays disabled afterwards.
    bool ownerWasEnabled = IsWindowEnabled(owner);
    EnableWindow(owner, false);
    DialogState* state = FindDialog(window);
    // WM_INITDIALOG may already have ended the dialog; it is then never shown, and the first pass
    // picks up its result.
    if (state && !state->ended) ShowDialog(window, SW_SHOW);

    intptr_t result = 0;
    for (;;) {
        // Looked up anew each pass, since the work just run may have destroyed the dialog; the
        // result then stays 0.
        state = FindDialog(window);
        if (!state || !Window::IsWindow(owner)) break;  // the owner went away, and the dialog with it
        if (state->ended) {
            result = state->result;
            break;
        }
        Message msg;
        if (PeekMessage(&msg)) {
            if (!(IsInput(msg) && msg.window && !IsWindowEnabled(msg.window))) DispatchMessage(msg);
            continue;
        }
        if (RunDeferred()) continue;
        if (DispatchDueTimer()) continue;
        RefreshDialogDrawing();
        UpdateCursor();
        if (g_idleHook) g_idleHook(window);
        if (test_clock::Enabled()) continue;
        // Sleeps until the next timer at most, capped at 50 ms while a tooltip is pending and 500
        // ms otherwise.
        uint32_t wait = std::min<uint32_t>(TimeToNextTimer(), DrawingWaitsOnTime() ? 50 : 500);
        if (wait > 0) WaitMessage(wait);
        if (DrawingWaitsOnTime()) Redraw();
    }
    if (ownerWasEnabled && Window::IsWindow(owner)) EnableWindow(owner, true);
    if (Window::IsWindow(window)) {
        ShowDialog(window, SW_HIDE);
        Window::Destroy(window);
    }
    return result;
}

}  // namespace plat
