// Where story text meets the glyph drawer: the document's sprite layer numbered in the
// request receives the text, drawn with the document's first or second font through
// CFuncString::DrawString with the line-start rule on.
#include "render/render_lock.h"
#include "render/sprite_texture.h"
#include "script/func_string.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

void CScriptVM::DrawMessage(MESSAGE_DRAW& message) {
    CPelmorDoc* doc = GetDocument();
    CSpriteLayer* sprite = doc->FindSpriteLayer(message.spriteLayer);
    ILayer* target = sprite ? sprite->GetLayer() : nullptr;
    if (!target) return;
    message.request.target = target;
    // Text goes into a layer that other threads compose and present.
    CCriticalSectionLock lock(&RenderLock);
    CFuncString().DrawString(message.request, doc->GetFont(message.font));
}
