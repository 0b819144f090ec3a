// The document's sprites and layer archive as the drawing code below the document reaches them.
#include "render/document_sprites.h"

#include "app/pelmor_app.h"
#include "app/str_util.h"
#include "render/sprite_layer_file.h"
#include "render/sprite_texture.h"
#include "script/pelmor_doc.h"

CSpriteLayer* FindDocumentSpriteLayer(int32_t number) {
    CPelmorDoc* doc = FindDocument();
    return doc ? doc->FindSpriteLayer(number) : nullptr;
}

CSpriteLayer* FindDocumentLayerOrShow(int32_t number) {
    CSpriteLayer* sprite = FindDocumentSpriteLayer(number);
    if (sprite && sprite->GetLayer()) return sprite;
    // A script that forgot to make a layer is bad input: said, and the step left out.
    const std::string text = FormatString("%d番のスプライトレイヤーがありません。", number);
    CPelmorDoc* doc = FindDocument();
    g_App.MessageBox(doc ? doc->FormatError(text) : text, MB_OK);
    return nullptr;
}

CSpriteLayerFile* GetDocumentLayerArchive() {
    CPelmorDoc* doc = FindDocument();
    return doc ? doc->GetLayerArchive() : nullptr;
}

CSprite* GetDocumentFadeSprite() {
    CPelmorDoc* doc = FindDocument();
    return doc ? doc->GetFadeSprite() : nullptr;
}
