// CTextureLayer: the layer (kind 2) whose pixels live in a managed texture of the
// device; they are reachable between Lock and Unlock, whose nesting lets one layer be
// both source and target of an operation. Rows are top-down with a positive pitch.
// The info header keeps the size asked for; GetWidth/GetHeight give the texture's,
// which a device that wants powers of two may make larger.
#pragma once

#include <memory>

#include "render/d3d_holders.h"
#include "render/device_object.h"
#include "render/layer.h"

class CTextureLayer : public ILayer, public IDeviceObject {
public:
    CTextureLayer() = default;
    ~CTextureLayer() override;

    // Throws CExecException when the size cannot be made (with both sizes and the
    // device's maximum) or the holder cannot be had, tagDirect3DExecException when the
    // device refuses the texture.
    void Create(int width, int height) override;
    void Destroy() override;
    int GetKind() override { return 2; }
    int GetPixelOffset(int x, int y) override;
    int GetPitch() override;
    uint8_t* GetBits() override;
    int GetWidth() override { return m_TextureWidth; }
    int GetHeight() override { return m_TextureHeight; }
    int GetStride() override { return GetPitch(); }
    // Throw tagDirect3DExecException when the texture cannot be locked or unlocked.
    int Lock() override;
    int Unlock() override;
    // Makes the texture anew at the new size; the size last asked for stays as it was.
    void SetSize(int width, int height) override;

    // Adopts a texture holder (and its texture), dropping its own.
    void AttachTexture(CDirect3DTexture* texture);
    // Copies its pixels into the application's update target (which nothing sets).
    HRESULT UpdateTarget();
    CDirect3DTexture* GetTexture() { return m_Texture.get(); }
    CDirect3DSurface* GetSurface() { return m_Surface.get(); }

private:
    std::unique_ptr<CDirect3DTexture> m_Texture;
    std::unique_ptr<CDirect3DSurface> m_Surface;
    int m_TextureWidth = 0;
    int m_TextureHeight = 0;
};
