// What drawing code below the document needs of it: its numbered sprite layers, its
// layer archive and its full-screen fade sprite. Declared here so that the renderer
// does without the document's headers; the document's code defines them. Each answers
// null while there is no document or it has no such part.
#pragma once

#include <cstdint>

class CSprite;
class CSpriteLayer;
class CSpriteLayerFile;

CSpriteLayer* FindDocumentSpriteLayer(int32_t number);
// The same when it has its pixels; otherwise "%d番のスプライトレイヤーがありません。" is
// shown in the script-error format and the answer is null.
CSpriteLayer* FindDocumentLayerOrShow(int32_t number);
CSpriteLayerFile* GetDocumentLayerArchive();
CSprite* GetDocumentFadeSprite();
