// Command family 2: the story's message window.
//
//   0              colour and opacity from the settings
//   1              reset the text area
//   2 x            x = 1: the window's open animation (the message window has none);
//                  anything else: its fade-out
//   3 mode, id     wait on the message (see IMessageWindow::ShowMessage); pushes the
//                  result as a value {kind, value}
//
// Without a message window the commands take their arguments and do nothing; the wait
// then answers {0, 0}.
#pragma once

#include "script/ifunc.h"

class CFuncMesWnd : public IFunc {
public:
    void Execute(CScript* script) override;
};
