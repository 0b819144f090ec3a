// What drawing code below the document needs of it: its numbered sprite layers, its
// layer archive and its full-screen fade sprite. The renderer declares what it asks; the
// document implements it and registers itself while it exists, so that the renderer does
// without the document's headers. Each answers null while there is no document or it
// has no such part.
#pragma once

#include <cstdint>
#include <string>

class CSprite;
class CSpriteLayer;
class CSpriteLayerFile;

class IDocumentSprites {
public:
    virtual ~IDocumentSprites() = default;
    virtual CSpriteLayer* FindSpriteLayer(int32_t number) = 0;
    virtual CSpriteLayerFile* GetLayerArchive() = 0;
    virtual CSprite* GetFadeSprite() = 0;
    // The message with the current script's line and name.
    virtual std::string FormatError(const std::string& message) = 0;
};

// The document registers itself when it is made and unregisters when it goes; read by
// the task thread too. Null while there is no document.
void SetDocumentSprites(IDocumentSprites* document);
IDocumentSprites* GetDocumentSprites();

CSpriteLayer* FindDocumentSpriteLayer(int32_t number);
// The same when it has its pixels; otherwise "%d番のスプライトレイヤーがありません。" is
// shown in the script-error format and the answer is null.
CSpriteLayer* FindDocumentLayerOrShow(int32_t number);
CSpriteLayerFile* GetDocumentLayerArchive();
CSprite* GetDocumentFadeSprite();
