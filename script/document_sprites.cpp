// The document's sprites and layer archive as the renderer's screen pictures reach them.
#include "render/document_sprites.h"

#include "render/sprite_layer_file.h"
#include "render/sprite_texture.h"
#include "script/pelmor_doc.h"

CSpriteLayer* FindDocumentSpriteLayer(int32_t number) {
    CPelmorDoc* doc = FindDocument();
    return doc ? doc->FindSpriteLayer(number) : nullptr;
}

CSpriteLayerFile* GetDocumentLayerArchive() {
    CPelmorDoc* doc = FindDocument();
    return doc ? doc->GetLayerArchive() : nullptr;
}

CSprite* GetDocumentFadeSprite() {
    CPelmorDoc* doc = FindDocument();
    return doc ? doc->GetFadeSprite() : nullptr;
}
