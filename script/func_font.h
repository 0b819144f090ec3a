// Command family 10: the size of the document's two fonts.
//
//   0 width, height   the first font (the story text) draws cells of width × height
//   1 width, height   the same for the second font (nested runs over the text)
#pragma once

#include "script/ifunc.h"

class CFuncFont : public IFunc {
public:
    void Execute(CScript* script) override;
};
