/*
 * Draws a text through DrawStringWith, giving it a callback that lets the bound machine decide
 * where lines wrap; without a machine the callback leaves the pen alone.
 */
#include "script/func_string.h"

#include "script/pelmor_doc.h"
#include "script/script_vm.h"

void CFuncString::DrawString(STRING_DRAW_PARAM& request, CFontDIB* font) {
    if (!font && m_Doc) font = m_Doc->GetFont(0);
    CScriptVM* vm = m_VM;
    DrawStringWith(request, font,
                   [vm](const char* character, int32_t& x, int32_t& y, int cellWidth, int lineHeight, const RECT& area) {
                       if (vm) vm->CheckLineStart(character, x, y, cellWidth, lineHeight, area);
                   });
}
