// CFuncString: the text drawer as a command family object. It has no script commands of
// its own; a caller builds one on the stack, bound like every family to the document and
// the script machine, to draw a text with the machine's line-start rule.
#pragma once

#include "render/string_draw.h"
#include "script/ifunc.h"

class CFontDIB;

class CFuncString : public IFunc {
public:
    void Execute(CScript*) override {}

    // Draws the request's text with the font and leaves the pen where the text ended
    // (see DrawStringWith); with the request's line-start check on, the bound machine's
    // CScriptVM::CheckLineStart decides where lines wrap. A request without a font is the
    // document's first font's to draw (nothing is drawn before the document has fonts).
    void DrawString(STRING_DRAW_PARAM& request, CFontDIB* font = nullptr);
};
