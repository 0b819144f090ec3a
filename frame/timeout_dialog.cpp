/*
 * Runs the countdown from the dialog's own timer: each tick either refreshes the label or, once
 * the countdown is used up, cancels the dialog.
 */
#include "frame/timeout_dialog.h"

#include "platform/timer.h"
#include "platform/win_defs.h"

namespace {
constexpr uintptr_t kSecondTimer = 1;
}

intptr_t CTimeOut::OnInitDialog() {
    m_CountDown.Start();
    return 1;
}

intptr_t CTimeOut::DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_SHOWWINDOW:
        if (wParam) plat::SetTimer(hwnd, kSecondTimer, 1000);
        return 0;
    case WM_TIMER: {
        if (wParam != kSecondTimer) break;
        std::string label;
        if (m_CountDown.Tick(&label)) {
            plat::SetDlgItemText(hwnd, 1019, label);
        } else {
            // The timer stops first, so a late tick cannot cancel the dialog a second time.
            plat::KillTimer(hwnd, kSecondTimer);
            OnCancel();
        }
        return 1;
    }
    default: break;
    }
    return CApiDialog::DialogProc(hwnd, message, wParam, lParam);
}
