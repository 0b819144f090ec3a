// Holders of the device's interfaces. Surfaces, textures and sprite objects are held
// one pointer per holder; the Direct3D object and the device are shared by every holder
// of their kind, so code that works with the device takes a holder for as long as it
// works and the device cannot vanish under it. The last holder of a kind releases the
// shared interface.
#pragma once

#include <cstdint>

#include "platform/gfx/d3d_defs.h"
#include "platform/gfx/device.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/surface.h"

template <class T>
class ID3DObject {
public:
    virtual ~ID3DObject() = default;
    // Releases the interface and clears it; answers the references left on it.
    virtual uint32_t Release() = 0;
    // Takes an interface pointer (and its reference).
    virtual void Attach(T* object) = 0;
    virtual T* Get() = 0;
    virtual bool IsValid() { return Get() != nullptr; }
};

template <class T>
class COwnedD3DObject : public ID3DObject<T> {
public:
    ~COwnedD3DObject() override { COwnedD3DObject::Release(); }
    uint32_t Release() override {
        uint32_t left = 0;
        if (m_Object) left = m_Object->Release();
        m_Object = nullptr;
        return left;
    }
    void Attach(T* object) override {
        Release();
        m_Object = object;
    }
    T* Get() override { return m_Object; }

protected:
    T* m_Object = nullptr;
};

// A surface with nested locks: the first lock locks it, the last unlock unlocks it.
class CDirect3DSurface : public COwnedD3DObject<plat::gfx::Surface> {
public:
    ~CDirect3DSurface() override;
    HRESULT Lock(uint32_t flags);
    HRESULT Unlock();
    const D3DLOCKED_RECT& GetLockedRect() const { return m_Locked; }
    int GetLockCount() const { return m_LockCount; }

private:
    D3DLOCKED_RECT m_Locked;
    int m_LockCount = 0;
};

// A texture with nested locks of its level 0 and the level's description, read at
// every lock.
class CDirect3DTexture : public COwnedD3DObject<plat::gfx::Texture> {
public:
    ~CDirect3DTexture() override;
    HRESULT Lock(uint32_t flags);
    HRESULT Unlock();
    const D3DLOCKED_RECT& GetLockedRect() const { return m_Locked; }
    const D3DSURFACE_DESC& GetDesc() const { return m_Desc; }
    int GetLockCount() const { return m_LockCount; }

private:
    D3DLOCKED_RECT m_Locked;
    D3DSURFACE_DESC m_Desc;
    int m_LockCount = 0;
};

class CDirect3DSprite : public COwnedD3DObject<plat::gfx::Sprite> {};

// Shared holders.
class CDirect3D : public ID3DObject<plat::gfx::Direct3D> {
public:
    CDirect3D();
    ~CDirect3D() override;
    uint32_t Release() override;
    void Attach(plat::gfx::Direct3D* object) override;
    plat::gfx::Direct3D* Get() override;
};

class CDirect3DDevice : public ID3DObject<plat::gfx::Device> {
public:
    CDirect3DDevice();
    ~CDirect3DDevice() override;
    uint32_t Release() override;
    void Attach(plat::gfx::Device* object) override;
    plat::gfx::Device* Get() override;
};

// The shared interfaces (null when there is none).
plat::gfx::Direct3D* SharedDirect3D();
plat::gfx::Device* SharedDirect3DDevice();
