// Command family 22: the backlog history's capacity, its entries and what they hold.
#pragma once

#include "script/ifunc.h"

class CFuncBackLog : public IFunc {
public:
    void Execute(CScript* script) override;

    // Opens an entry for the text that follows, unless one is open; recording must be
    // on. Also run by the machine before every text.
    void StartEntry();
    // Closes the open entry: a 0 byte ends its recorded code.
    void EndEntry();
};
