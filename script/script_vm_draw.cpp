// Where story text meets the glyph drawer: the document's sprite layer numbered in the
// request receives the text, drawn with the document's first or second font.
#include "script/script_vm.h"

// The glyph drawer and the document's sprite layers and fonts come with the text
// drawing; until then a message is laid out and recorded but not drawn, and the pen
// stays where it is.
void CScriptVM::DrawMessage(MESSAGE_DRAW&) {}
