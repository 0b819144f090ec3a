// CSpriteLayerFile: the layer archive as the document keeps it, whose pictures can also
// be loaded straight into sprites.
#pragma once

#include <string>

#include "platform/win_defs.h"
#include "render/layer_file.h"

class CSpriteLayer;

class CSpriteLayerFile : public CLayerFile {
public:
    explicit CSpriteLayerFile(const std::string& list) : CLayerFile(list) {}
    ~CSpriteLayerFile() override = default;

    // Loads picture `name` as LoadPicture does, with its top-left at (x, y) (-1 means 0).
    // With a sprite: into the sprite's own layer, answering that sprite; a sprite that
    // holds no layer yet gets a new layer of its own kind, placed where the sprite
    // stands. Without one: into a new layer of `kind` (0 and 1 memory layers, 2 a texture
    // layer), held by a new sprite of that kind at (0, 0) with `priority` (registered
    // with the sprite manager unless -1), which the caller owns. `rect` receives what
    // LoadPicture gives. Null when the picture does not load (after a message box, except
    // for a file that is no picture) or the kind is unknown; nothing is made then. A
    // layer or sprite that cannot be made throws CExecException.
    CSpriteLayer* LoadSprite(const std::string& name, CSpriteLayer* sprite, int kind, int priority, RECT* rect, int x,
                             int y, int mode);
};
