/*
 * Pops a font index, then width and height, and resizes that font; other indexes pop nothing more.
 */
#include "script/func_font.h"

#include "render/font_dib.h"
#include "script/pelmor_doc.h"

void CFuncFont::Execute(CScript*) {
    const int32_t sub = PopValue().value;
    if (sub != 0 && sub != 1) return;
    const int32_t width = PopValue().value;
    const int32_t height = PopValue().value;
    if (CFontDIB* font = m_Doc->GetFont(sub)) font->SetSize(width, height);
}
