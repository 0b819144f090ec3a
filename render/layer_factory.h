// Layers and sprites by kind.
#pragma once

#include "render/layer.h"

class CSpriteLayer;

// A new layer of the kind (0 CDIB, 1 CDIBDC, 2 CTextureLayer), not yet created; the
// caller owns it. Other kinds give null. Throws CExecException when the object cannot
// be allocated.
ILayer* CreateLayer(int kind);

// A new sprite of the kind, not yet created: 0 and 1 a CSpriteLayer over a layer of that
// kind, 2 a CSpriteTexture; the caller owns it. Other kinds give null. Throws
// CExecException when the object cannot be allocated.
CSpriteLayer* CreateSpriteLayer(int kind);
