/*
 * Turns a kind number into a newly allocated layer or sprite. An unknown kind leaves through the
 * default case with null, while a failed allocation goes to the shared throw, so callers can tell
 * the two apart.
 */
#include "render/layer_factory.h"

#include <new>

#include "core/exceptions.h"
#include "render/dib.h"
#include "render/dibdc.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "render/texture_layer.h"

namespace {

[[noreturn]] void ThrowAllocationFailure() { throw CExecException("レイヤーオブジェクトの作成に失敗しました。"); }

}  // namespace

ILayer* CreateLayer(int kind) {
    ILayer* layer = nullptr;
    switch (kind) {
    case 0:
        layer = new (std::nothrow) CDIB;
        break;
    case 1:
        layer = new (std::nothrow) CDIBDC;
        break;
    case 2:
        layer = new (std::nothrow) CTextureLayer;
        break;
    default:
        return nullptr;
    }
    // Only a known kind gets here, so null means that memory ran out; nothrow does not hold back
    // exceptions from a constructor.
    if (!layer) ThrowAllocationFailure();
    return layer;
}

CSpriteLayer* CreateSpriteLayer(int kind) {
    CSpriteLayer* sprite = nullptr;
    switch (kind) {
    case 0:
    case 1:
        sprite = new (std::nothrow) CSpriteLayer(kind);
        break;
    case 2:
        sprite = new (std::nothrow) CSpriteTexture;
        break;
    default:
        return nullptr;
    }
    if (!sprite) ThrowAllocationFailure();
    return sprite;
}
