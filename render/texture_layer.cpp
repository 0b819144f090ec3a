/*
 * Keeps a layer's pixels in a Direct3D texture, which may be larger than the picture because some
 * devices demand power-of-two or square sizes. Create derives the texture size from the
 * capabilities, makes the texture and gives it to AttachTexture, which also takes hold of its
 * level 0 surface. Pixel access through GetBits and GetPitch works between Lock and Unlock;
 * outside them these return null and 0. UpdateTarget passes the surface on together with the
 * application's update target.
 */
#include "render/texture_layer.h"

#include <algorithm>
#include <new>

#include "core/exceptions.h"
#include "core/str_util.h"
#include "render/direct3d_app.h"
#include "render/direct3d_exception.h"

namespace {

// The capabilities that decide texture sizes: those of the windowed settings' device,
// else the device's own.
D3DCAPS9 TextureCaps() {
    if (CDirect3DApp* app = FindDirect3DApp()) {
        if (const Direct3DStruct* settings = app->GetSettings(); settings && settings->Windowed.Device)
            return settings->Windowed.Device->Caps;
    }
    D3DCAPS9 caps;
    CDirect3DDevice holder;
    if (plat::gfx::Device* device = holder.Get()) device->GetDeviceCaps(&caps);
    return caps;
}

// With powers of two, 640 under a maximum of 4096 doubles from 2 up to 1024. Under a maximum of
// 512 it stops at 512, and Create refuses the size because it is smaller than wanted. The cap of 1
// << 30 keeps the result within int.
int TextureSide(int wanted, uint32_t maximum, bool powerOfTwo) {
    const int64_t limit = std::min<int64_t>(maximum, 1 << 30);
    if (!powerOfTwo) return static_cast<int>(std::min<int64_t>(wanted, limit));
    int64_t side = 2;
    while (side < wanted && side * 2 <= limit) side *= 2;
    return static_cast<int>(std::min<int64_t>(side, limit));
}

}  // namespace

CTextureLayer::~CTextureLayer() { CTextureLayer::Destroy(); }

void CTextureLayer::Create(int width, int height) {
    CDirect3DDevice holder;
    // The old texture goes before the new size is checked, so a failed Create leaves the layer
    // without one.
    Destroy();
    const D3DCAPS9 caps = TextureCaps();
    const bool powerOfTwo = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    int textureWidth = TextureSide(width, caps.MaxTextureWidth, powerOfTwo);
    int textureHeight = TextureSide(height, caps.MaxTextureHeight, powerOfTwo);
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) textureWidth = textureHeight = std::max(textureWidth, textureHeight);
    // A size that is not positive (from a script) is refused before anything is made.
    if (width < 1 || height < 1 || textureWidth < width || textureHeight < height)
        throw CExecException(FormatString("作成不可能なサイズを指定しています %u x %u -> %u x %u max( %d x %d )",
                                          static_cast<unsigned>(width), static_cast<unsigned>(height),
                                          static_cast<unsigned>(textureWidth), static_cast<unsigned>(textureHeight),
                                          static_cast<int>(caps.MaxTextureWidth), static_cast<int>(caps.MaxTextureHeight)));
    std::unique_ptr<CDirect3DTexture> texture(new (std::nothrow) CDirect3DTexture());
    if (!texture)
        throw CExecException(FormatString("テクスチャーの作成に失敗しました。 %u x %u", static_cast<unsigned>(width),
                                          static_cast<unsigned>(height)));
    plat::gfx::Device* device = holder.Get();
    if (!device) throw tagDirect3DExecException(E_FAIL);
    plat::gfx::Texture* created = nullptr;
    // One mip level is enough, as level 0 holds the whole picture. Direct3D keeps a system memory
    // copy of managed textures, so the pixels survive a device reset without being reloaded.
    const HRESULT hr = device->CreateTexture(static_cast<uint32_t>(textureWidth), static_cast<uint32_t>(textureHeight), 1,
                                             0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &created, nullptr);
    if (FAILED(hr)) throw tagDirect3DExecException(hr);
    texture->Attach(created);
    // The layer itself gets the picture's size, not the texture's: a 640 x 480 picture may sit in
    // the corner of a 1024 x 512 texture.
    ILayer::Create(width, height);
    m_TextureWidth = textureWidth;
    m_TextureHeight = textureHeight;
    AttachTexture(texture.release());
}

void CTextureLayer::Destroy() {
    m_Surface.reset();
    m_Texture.reset();
    m_TextureWidth = m_TextureHeight = 0;
}

int CTextureLayer::GetPixelOffset(int x, int y) {
    const D3DLOCKED_RECT& locked = m_Texture ? m_Texture->GetLockedRect() : D3DLOCKED_RECT{};
    const uint32_t descWidth = m_Texture ? m_Texture->GetDesc().Width : 0;
    // Bytes per pixel follow from the lock's pitch: 4096 / 1024 = 4, so pixel (3, 2) lies at 2 *
    // 4096 + 3 * 4 = 8204.
    const int bytesPerPixel = descWidth ? locked.Pitch / static_cast<int>(descWidth) : 4;
    return y * locked.Pitch + x * bytesPerPixel;
}

int CTextureLayer::GetPitch() { return m_Texture && m_Texture->GetLockCount() ? m_Texture->GetLockedRect().Pitch : 0; }

uint8_t* CTextureLayer::GetBits() {
    if (!m_Texture || m_Texture->GetLockCount() == 0) return nullptr;
    return static_cast<uint8_t*>(m_Texture->GetLockedRect().pBits);
}

int CTextureLayer::Lock() {
    if (!m_Texture || !m_Texture->IsValid()) throw tagDirect3DExecException(E_FAIL);
    // The flag keeps Direct3D from holding a system-wide lock for as long as the texture is
    // locked.
    const HRESULT hr = m_Texture->Lock(D3DLOCK_NOSYSLOCK);
    if (FAILED(hr)) throw tagDirect3DExecException(hr);
    return 0;
}

int CTextureLayer::Unlock() {
    // Unlocking a layer that is not locked does nothing and returns 0.
    if (!m_Texture || m_Texture->GetLockCount() == 0) return 0;
    if (!m_Texture->IsValid()) throw tagDirect3DExecException(E_FAIL);
    const HRESULT hr = m_Texture->Unlock();
    if (FAILED(hr)) throw tagDirect3DExecException(hr);
    return 0;
}

void CTextureLayer::SetSize(int width, int height) {
    Destroy();
    Create(width, height);
}

// Takes ownership of the texture, and null just detaches the old one. The old surface is let go
// before the texture it belongs to.
void CTextureLayer::AttachTexture(CDirect3DTexture* texture) {
    m_Surface.reset();
    m_Texture.reset(texture);
    if (!texture || !texture->IsValid()) return;
    D3DSURFACE_DESC desc;
    if (SUCCEEDED(texture->Get()->GetLevelDesc(0, &desc))) {
        m_TextureWidth = static_cast<int>(desc.Width);
        m_TextureHeight = static_cast<int>(desc.Height);
    }
    plat::gfx::Surface* level = nullptr;
    // GetSurfaceLevel adds a reference. The holder takes it over; if no holder can be allocated,
    // it is given back by hand.
    if (SUCCEEDED(texture->Get()->GetSurfaceLevel(0, &level))) {
        m_Surface.reset(new (std::nothrow) CDirect3DSurface());
        if (m_Surface)
            m_Surface->Attach(level);
        else
            level->Release();
    }
}

HRESULT CTextureLayer::UpdateTarget() {
    CDirect3DApp* app = FindDirect3DApp();
    return UpdateSurfaceLocked(m_Surface.get(), app ? app->GetUpdateTarget() : nullptr);
}
