/*
 * Turns window messages into mouse and touch state that the rest of the program polls. OnMessage
 * records presses, releases and wheel steps and hands touches to OnTouch; the getters later
 * compare the release stamps with the clock, so an old click runs out without a timer. Mouse
 * buttons and touch shut each other out: a press is ignored during a touch, and a touch while a
 * button is held.
 */
#include "app/api_mouse.h"

#include <cstdlib>
#include <vector>

#include "app/get_time.h"
#include "platform/input_state.h"
#include "platform/win_defs.h"

namespace {
// A click, tap or long press counts for this long after its release.
constexpr uint32_t kLatchLifetime = 1000;
// Measured from touch down to lift: 499 gives a tap, 500 already a long press.
constexpr uint32_t kLongPressTime = 500;
// Checked on each axis alone: 10 pixels away is still a tap, 11 starts a drag.
constexpr int kDragDistance = 10;
// The cursor resource of the hand (the link of the version box).
constexpr int kHandCursor = 136;
}  // namespace

void CApiMouse::Init(HWND hwnd) { m_hWnd = hwnd; }

// A handle whose window has gone converts nothing, as a stale window handle does.
void CApiMouse::GetPos(plat::Point* point) {
    plat::Point screen = plat::GetCursorPos();
    *point = plat::Window::IsWindow(m_hWnd) ? m_hWnd->ScreenToClient(screen) : screen;
}

void CApiMouse::SetPos(int x, int y) {
    plat::Point screen = plat::Window::IsWindow(m_hWnd) ? m_hWnd->ClientToScreen({x, y}) : plat::Point{x, y};
    plat::SetCursorPos(screen.x, screen.y);
}

// Held states stay, so a button that is down now still latches a click when it is released later.
void CApiMouse::ClearClicks() {
    for (Button& b : m_Button) {
        b.click = 0;
        b.unseen = 0;
    }
    m_Tap = 0;
}

// Marking a held press as seen keeps its release from offering the same press again. The exchange
// reads and clears the flag in one atomic step, so two threads cannot both take it; a question
// that comes too late uses it up and answers 0.
int CApiMouse::HeldOrUnseen(int button) {
    Button& b = m_Button[button];
    if (b.held) {
        b.seen = 1;
        return 1;
    }
    // Counted once, and only while its click would still count.
    return b.unseen.exchange(0) && GetTime() - b.releaseTime < kLatchLifetime ? 1 : 0;
}

// Reading does not use the click up: it answers again until its lifetime ends, ClearClicks runs or
// a later release overwrites it. A release at 5000 still counts at 5999 but not at 6000.
int CApiMouse::Latch(int button) {
    Button& b = m_Button[button];
    if (GetTime() - b.releaseTime >= kLatchLifetime) return 0;
    // A click taken through its latch is not counted once more as a held button.
    if (b.click) b.unseen = 0;
    return b.click;
}

int CApiMouse::GetTap() { return GetTime() - m_TouchReleaseTime < kLatchLifetime ? m_Tap : 0; }

int CApiMouse::GetLongPress() { return GetTime() - m_TouchReleaseTime < kLatchLifetime ? m_LongPress : 0; }

void CApiMouse::ClearTouch(int which) {
    if (which == 0) m_Tap = 0;
    if (which == 1) m_LongPress = 0;
}

void CApiMouse::ShowCursor(int show) {
    // The platform keeps a display count, as Win32 does; without this return, repeated calls would
    // push it further from 0.
    if ((show != 0) == (m_CursorShown != 0)) return;
    if (show) {
        while (plat::ShowCursor(true) < 0) {
        }
    } else {
        while (plat::ShowCursor(false) >= 0) {
        }
    }
    m_CursorShown = show != 0;
}

void CApiMouse::ApplyCursor() {
    plat::SetCursorShape(m_CursorId == kHandCursor ? plat::CursorShape::Hand : plat::CursorShape::Arrow);
}

void CApiMouse::SetCursorId(int id) {
    if (id == m_CursorId) return;
    plat::Point where = plat::GetCursorPos();
    m_CursorId = id;
    ApplyCursor();
    plat::SetCursorPos(where.x, where.y);
}

bool CApiMouse::AnyOtherHeld(int button) const {
    for (int i = 0; i < 3; ++i)
        if (i != button && m_Button[i].held) return true;
    return false;
}

intptr_t CApiMouse::OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_SETCURSOR:
        switch (LOWORD(static_cast<uintptr_t>(lParam))) {
        case HTCLIENT: ApplyCursor(); break;
        case HTLEFT:
        case HTRIGHT: plat::SetCursorShape(plat::CursorShape::SizeWE); break;
        case HTTOP:
        case HTBOTTOM: plat::SetCursorShape(plat::CursorShape::SizeNS); break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: plat::SetCursorShape(plat::CursorShape::SizeNWSE); break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: plat::SetCursorShape(plat::CursorShape::SizeNESW); break;
        default: plat::SetCursorShape(plat::CursorShape::Arrow); break;
        }
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        int b = message == WM_LBUTTONDOWN ? kLeft : message == WM_RBUTTONDOWN ? kRight : kMiddle;
        // A press counts only alone: no other button, no touch, and no capture (the click
        // that activated the window left one).
        if (!AnyOtherHeld(b) && !m_Touching && !plat::GetCapture()) {
            // Capture brings the release here even when the pointer has left the window by then;
            // without it held could stay set.
            plat::SetCapture(hwnd);
            m_Button[b].held = 1;
            m_Button[b].seen = 0;
            m_Button[b].unseen = 0;
        }
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        int b = message == WM_LBUTTONUP ? kLeft : message == WM_RBUTTONUP ? kRight : kMiddle;
        if (!AnyOtherHeld(b) && !m_Touching) {
            plat::ReleaseCapture();
            // A release whose press was refused finds held at 0 and latches no click. Held is
            // cleared last because click and unseen are both derived from it.
            m_Button[b].click = m_Button[b].held;
            if (m_Button[b].held && !m_Button[b].seen) m_Button[b].unseen = 1;
            m_Button[b].releaseTime = GetTime();
            m_Button[b].held = 0;
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // Only the sign counts: deltas of 120, 240 and -120 leave the counter 1 higher.
        int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        if (delta < 0)
            --m_Wheel;
        else if (delta > 0)
            ++m_Wheel;
        else
            m_Wheel = 0;
        return 0;
    }
    case WM_TOUCH:
        if (!m_Button[kLeft].held && !m_Button[kRight].held && !m_Button[kMiddle].held) OnTouch(hwnd, wParam, lParam);
        return 0;
    default: return 0;
    }
}

void CApiMouse::OnTouch(HWND hwnd, uintptr_t wParam, intptr_t lParam) {
    unsigned count = LOWORD(wParam);
    if (count == 0) return;
    std::vector<plat::TouchInput> inputs(count);
    bool ok = plat::GetTouchInputInfo(lParam, count, inputs.data());
    // Closed before the result is checked, so a failed read gives the handle back too.
    plat::CloseTouchInputHandle(lParam);
    if (!ok) return;
    const plat::TouchInput& t = inputs[0];
    // Touch positions come in hundredths of a pixel: 64050 becomes 640.
    plat::Point screen{t.x / 100, t.y / 100};
    plat::Point client = hwnd ? hwnd->ScreenToClient(screen) : screen;
    if (t.flags & TOUCHEVENTF_DOWN) {
        m_TouchDownPoint = client;
        plat::SetCursorPos(screen.x, screen.y);
        plat::SetCapture(hwnd);
        m_TouchDownTime = GetTime();
        m_Touching = 1;
    } else if (t.flags & TOUCHEVENTF_UP) {
        plat::ReleaseCapture();
        if (m_Dragging) {
            m_Tap = 0;
        } else {
            if (GetTime() - m_TouchDownTime < kLongPressTime)
                m_Tap = 1;
            else
                m_LongPress = 1;
            m_TouchReleaseTime = GetTime();
        }
        m_Touching = 0;
        m_Dragging = 0;
    } else if (t.flags & TOUCHEVENTF_MOVE) {
        plat::SetCursorPos(screen.x, screen.y);
        // Once set, dragging lasts until the finger lifts, even back at its starting point, so
        // that lift makes neither a tap nor a long press.
        if (!m_Dragging && (std::abs(client.x - m_TouchDownPoint.x) > kDragDistance ||
                            std::abs(client.y - m_TouchDownPoint.y) > kDragDistance)) {
            m_Dragging = 1;
            m_TouchDownTime = 0;
            m_Tap = 0;
        }
    }
}
