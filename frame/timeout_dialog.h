// The display test's confirmation: counts 15 seconds down on its label and cancels
// itself when they are over.
#pragma once

#include "frame/api_dialog.h"
#include "frame/display_countdown.h"

class CTimeOut : public CApiDialog {
public:
    CTimeOut() : CApiDialog(115) {}

    intptr_t OnInitDialog() override;
    intptr_t DialogProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    unsigned GetRemaining() const { return m_CountDown.Remaining(); }

private:
    CCountDown m_CountDown;
};
