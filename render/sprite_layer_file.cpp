#include "render/sprite_layer_file.h"

#include <memory>

#include "render/layer_factory.h"
#include "render/sprite_layer.h"

CSpriteLayer* CSpriteLayerFile::LoadSprite(const std::string& name, CSpriteLayer* sprite, int kind, int priority,
                                           RECT* rect, int x, int y, int mode) {
    if (sprite) {
        if (ILayer* own = sprite->GetLayer()) return LoadPicture(name, own, kind, rect, x, y, mode) ? sprite : nullptr;
        // Without a layer of its own the picture would land in a layer nobody holds: the
        // sprite adopts it, keeping its place and priority. Its kind decides the layer's,
        // so that a sprite texture gets the texture layer it draws from.
        std::unique_ptr<ILayer> layer(LoadPicture(name, nullptr, sprite->GetLayerKind(), rect, x, y, mode));
        if (!layer) return nullptr;
        const plat::Point at = sprite->GetPosition();
        sprite->AttachLayer(layer.release(), at.x, at.y, sprite->GetPriority());
        return sprite;
    }

    std::unique_ptr<ILayer> layer(LoadPicture(name, nullptr, kind, rect, x, y, mode));
    if (!layer) return nullptr;
    std::unique_ptr<CSpriteLayer> made(CreateSpriteLayer(kind));
    if (!made) return nullptr;
    made->AttachLayer(layer.release(), 0, 0, priority);
    made->SetPriority(priority);
    return made.release();
}
