// Reporting a numbered sprite layer that a script uses without having made it.
#include "app/archive_host.h"
#include "app/pelmor_app.h"
#include "app/str_util.h"
#include "render/document_sprites.h"
#include "render/sprite_layer.h"

void ShowMissingSpriteLayer(int32_t number) {
    const std::string text = FormatString("%d番のスプライトレイヤーがありません。", number);
    IArchiveHost* host = GetArchiveHost();
    g_App.MessageBox(host ? host->FormatError(text) : text, MB_OK);
}

CSpriteLayer* FindDocumentSpriteLayerOrReport(int32_t number) {
    CSpriteLayer* sprite = FindDocumentSpriteLayer(number);
    if (!sprite || !sprite->GetLayer()) {
        ShowMissingSpriteLayer(number);
        return nullptr;
    }
    return sprite;
}
