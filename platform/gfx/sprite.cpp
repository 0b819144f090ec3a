/*
 * Sets the device's blend states around a batch of textured quads and hands each quad to the
 * device with a finished matrix. Begin stores the old states if asked and sets its own, Draw works
 * only between Begin and End, and End writes the stored states back. The transform is identity at
 * creation and persists across batches until SetTransform replaces it. The sprite holds a
 * reference on its device for its whole life.
 */
#include "platform/gfx/sprite.h"

#include <new>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"

namespace plat::gfx {

namespace {
// The order matters: saved_[i] holds the value of kSavedStates[i] in both Begin and End.
constexpr D3DRENDERSTATETYPE kSavedStates[3] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND};
}

HRESULT D3DXCreateSprite(Device* device, Sprite** sprite) {
    if (!device || !sprite) return D3DERR_INVALIDCALL;
    Sprite* s = new (std::nothrow) Sprite();
    if (!s) return E_OUTOFMEMORY;
    device->AddRef();
    s->device_ = device;
    D3DXMatrixIdentity(&s->transform_);
    *sprite = s;
    return D3D_OK;
}

Sprite::~Sprite() {
    // An open batch is closed first, because End may still write states to the device released
    // below.
    if (begun_) End();
    if (device_) device_->Release();
}

HRESULT Sprite::Begin(uint32_t flags) {
    if (begun_) return D3DERR_INVALIDCALL;
    restore_ = (flags & D3DXSPRITE_DONOTSAVESTATE) == 0;
    if (restore_)
        for (int i = 0; i < 3; ++i) device_->GetRenderState(kSavedStates[i], &saved_[i]);
    if (flags & D3DXSPRITE_ALPHABLEND) {
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    } else {
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    }
    begun_ = true;
    return D3D_OK;
}

HRESULT Sprite::SetTransform(const D3DXMATRIX* transform) {
    if (!transform) return D3DERR_INVALIDCALL;
    transform_ = *transform;
    return D3D_OK;
}

HRESULT Sprite::GetTransform(D3DXMATRIX* transform) {
    if (!transform) return D3DERR_INVALIDCALL;
    *transform = transform_;
    return D3D_OK;
}

HRESULT Sprite::Draw(Texture* texture, const plat::Rect* source, const D3DXVECTOR3* centre,
                     const D3DXVECTOR3* position, uint32_t colour) {
    if (!begun_ || !texture) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    const plat::Rect src = source ? *source : plat::Rect{0, 0, static_cast<int>(desc.Width), static_cast<int>(desc.Height)};
    D3DXMATRIX m = transform_;
    const float dx = (position ? position->x : 0.0f) - (centre ? centre->x : 0.0f);
    const float dy = (position ? position->y : 0.0f) - (centre ? centre->y : 0.0f);
    if (dx != 0.0f || dy != 0.0f) {
        D3DXMATRIX offset;
        D3DXMatrixTranslation(&offset, dx, dy, 0.0f);
        // With row vectors the left matrix applies first, so the stored transform also acts on the
        // offset. With position (100, 50), centre (16, 16) and a scale of 2, the offset is (84,
        // 34) and the source corner lands at (168, 68).
        D3DXMatrixMultiply(&m, &offset, &m);
    }
    return device_->DrawSprite(texture, src, m, colour);
}

HRESULT Sprite::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    if (restore_)
        for (int i = 0; i < 3; ++i) device_->SetRenderState(kSavedStates[i], saved_[i]);
    begun_ = false;
    return D3D_OK;
}

HRESULT Sprite::OnLostDevice() { return D3D_OK; }
HRESULT Sprite::OnResetDevice() { return D3D_OK; }

}  // namespace plat::gfx
