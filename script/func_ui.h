// Command family 26: waiting for a click, asking the input singleton, and the main
// window.
//
//   0 t      WaitClick(t)
//   1 code   push CInput::Query(code) as held state
//   2        draw the main window's menu band anew
//   3        show the main window
//   4 v      both skip switches of the input singleton := v != 0
#pragma once

#include <cstdint>

#include "script/ifunc.h"

class CFuncUI : public IFunc {
public:
    void Execute(CScript* script) override;

    // With t > 0: ends at once while Shift, Ctrl, a skip, Return, keypad Enter, the left
    // button or a tap is on, else waits t ms (serving the application events) unless
    // decide, a skip, Ctrl or Shift ends it early. With t <= 0: waits for Return, keypad
    // Enter, the left button or a tap and then for its release; Ctrl or a skip ends the
    // wait at once. While the status word has bit 0x4000, Shift, Ctrl and the skips are
    // not looked at.
    void WaitClick(int32_t t);

private:
    // Return, keypad Enter, the left button held, or a tap.
    bool ClickOn();
    bool CtrlOn();
    bool ShiftOn();
    bool SkipOn();
    bool SkipIgnored();
};
