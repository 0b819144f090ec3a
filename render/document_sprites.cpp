// The document's sprites and layer archive as the drawing code below the document reaches them.
#include "render/document_sprites.h"

#include <atomic>

#include "core/str_util.h"
#include "core/win_app.h"
#include "render/sprite_layer_file.h"
#include "render/sprite_texture.h"

namespace {
// Read by the screen effects on the task thread too.
std::atomic<IDocumentSprites*> g_documentSprites{nullptr};
}  // namespace

void SetDocumentSprites(IDocumentSprites* document) { g_documentSprites.store(document); }
IDocumentSprites* GetDocumentSprites() { return g_documentSprites.load(); }

CSpriteLayer* FindDocumentSpriteLayer(int32_t number) {
    IDocumentSprites* doc = GetDocumentSprites();
    return doc ? doc->FindSpriteLayer(number) : nullptr;
}

CSpriteLayer* FindDocumentLayerOrShow(int32_t number) {
    CSpriteLayer* sprite = FindDocumentSpriteLayer(number);
    if (sprite && sprite->GetLayer()) return sprite;
    // A script that forgot to make a layer is bad input: said, and the step left out.
    const std::string text = FormatString("%d番のスプライトレイヤーがありません。", number);
    IDocumentSprites* doc = GetDocumentSprites();
    App().MessageBox(doc ? doc->FormatError(text) : text, MB_OK);
    return nullptr;
}

CSpriteLayerFile* GetDocumentLayerArchive() {
    IDocumentSprites* doc = GetDocumentSprites();
    return doc ? doc->GetLayerArchive() : nullptr;
}

CSprite* GetDocumentFadeSprite() {
    IDocumentSprites* doc = GetDocumentSprites();
    return doc ? doc->GetFadeSprite() : nullptr;
}
