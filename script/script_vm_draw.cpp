// Where story text meets the glyph drawer: the document's sprite layer numbered in the
// request receives the text, drawn with the document's first or second font through
// CFuncString::DrawString with the line-start rule on.
#include "script/script_vm.h"

// The document does not make its numbered sprite layers and its fonts yet; until it
// does, a message is laid out and recorded but has nowhere to be drawn, and the pen
// stays where it is.
void CScriptVM::DrawMessage(MESSAGE_DRAW&) {}
