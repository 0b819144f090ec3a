// Command family 21: changing script files. Each sub-command pops a script name:
//   0 name   jump: the script becomes current with an empty call stack, every loaded
//            script that is not attached is let go; the value stack is emptied
//   1 name   call: the script is called and returns to the caller's next instruction
//            at its end; the value stack is emptied
//   2 name   attach: the script is kept for the document's life and called; the value
//            stack is left as it is
// A script that cannot be loaded throws the loader's CExecException, which ends play
// with its message.
#pragma once

#include "script/ifunc.h"

class CFuncScript final : public IFunc {
public:
    void Execute(CScript* script) override;
};
