#include "script/func_string.h"

#include "script/script_vm.h"

void CFuncString::DrawString(STRING_DRAW_PARAM& request, CFontDIB* font) {
    CScriptVM* vm = m_VM;
    DrawStringWith(request, font,
                   [vm](const char* character, int32_t& x, int32_t& y, int cellWidth, int lineHeight, const RECT& area) {
                       if (vm) vm->CheckLineStart(character, x, y, cellWidth, lineHeight, area);
                   });
}
