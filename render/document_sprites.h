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
CSpriteLayerFile* GetDocumentLayerArchive();
CSprite* GetDocumentFadeSprite();

// Shows "%d番のスプライトレイヤーがありません。" in the script-error format: a script used a
// numbered sprite layer that it never made.
void ShowMissingSpriteLayer(int32_t number);
// The document's sprite layer with its pixels; a missing one is shown as above.
CSpriteLayer* FindDocumentSpriteLayerOrReport(int32_t number);
