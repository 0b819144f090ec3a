// The sprite object in the shape of ID3DXSprite: draws textures as quads through a 2D
// transform with the device's state. Begin with D3DXSPRITE_ALPHABLEND turns on
// source-alpha blending (the alpha test and sampling stay as the device has them); End
// puts back the blend state that Begin found.
#pragma once

#include "platform/gfx/d3d_defs.h"
#include "platform/gfx/gfx_object.h"

namespace plat::gfx {

class Device;
class Texture;

class Sprite : public Object {
public:
    HRESULT Begin(uint32_t flags);
    HRESULT SetTransform(const D3DXMATRIX* transform);
    HRESULT GetTransform(D3DXMATRIX* transform);
    // The source rectangle of the texture (whole when null), its corner at -centre,
    // moved by position, then transformed; colour is the vertex colour (0xAARRGGBB).
    HRESULT Draw(Texture* texture, const plat::Rect* source, const D3DXVECTOR3* centre, const D3DXVECTOR3* position,
                 uint32_t colour);
    HRESULT End();
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    friend HRESULT D3DXCreateSprite(Device* device, Sprite** sprite);
    Sprite() = default;
    ~Sprite() override;

    Device* device_ = nullptr;
    D3DXMATRIX transform_;
    bool begun_ = false;
    bool restore_ = false;
    uint32_t saved_[3] = {};
};

HRESULT D3DXCreateSprite(Device* device, Sprite** sprite);

}  // namespace plat::gfx
