/*
 * Keeps counted holders for the two shared interfaces and nested locks for surfaces and textures.
 * Making a holder raises its kind's count under g_SharedLock, and dropping the last one empties
 * the shared pointer. The interface's own Release is called after the lock is let go, so work done
 * inside it never runs under g_SharedLock. Count and pointer are independent: holders may exist
 * while the pointer is still null, until Attach fills it.
 */
#include "render/d3d_holders.h"

#include <mutex>

namespace {

// The shared pointers and their holder counts change under one lock: holders are made
// and dropped on every thread that draws.
std::mutex g_SharedLock;
plat::gfx::Direct3D* g_Direct3D = nullptr;
int g_Direct3DHolders = 0;
plat::gfx::Device* g_Device = nullptr;
int g_DeviceHolders = 0;

}  // namespace

// Adds no reference: the lock covers only the read, so the caller needs a holder to keep the
// object alive afterwards.
plat::gfx::Direct3D* SharedDirect3D() {
    std::lock_guard<std::mutex> guard(g_SharedLock);
    return g_Direct3D;
}

plat::gfx::Device* SharedDirect3DDevice() {
    std::lock_guard<std::mutex> guard(g_SharedLock);
    return g_Device;
}

CDirect3DSurface::~CDirect3DSurface() {
    // However deep the nesting, one UnlockRect is enough, because only the first Lock reached the
    // object. It must happen here, before the base destructor releases the surface.
    if (m_LockCount > 0 && m_Object) m_Object->UnlockRect();
}

// Flags count only for the outermost lock; a nested call reuses m_Locked as it is. A failed
// LockRect leaves the count at 0, so no Unlock is owed.
HRESULT CDirect3DSurface::Lock(uint32_t flags) {
    if (!m_Object) return E_FAIL;
    if (m_LockCount == 0) {
        const HRESULT hr = m_Object->LockRect(&m_Locked, nullptr, flags);
        if (FAILED(hr)) return hr;
    }
    ++m_LockCount;
    return D3D_OK;
}

HRESULT CDirect3DSurface::Unlock() {
    if (m_LockCount == 0) return D3D_OK;
    if (!m_Object) return E_FAIL;
    if (--m_LockCount == 0) return m_Object->UnlockRect();
    return D3D_OK;
}

CDirect3DTexture::~CDirect3DTexture() {
    if (m_LockCount > 0 && m_Object) m_Object->UnlockRect(0);
}

HRESULT CDirect3DTexture::Lock(uint32_t flags) {
    if (!m_Object) return E_FAIL;
    if (m_LockCount == 0) {
        const HRESULT hr = m_Object->LockRect(0, &m_Locked, nullptr, flags);
        if (FAILED(hr)) return hr;
    }
    ++m_LockCount;
    return m_Object->GetLevelDesc(0, &m_Desc);
}

HRESULT CDirect3DTexture::Unlock() {
    if (m_LockCount == 0) return D3D_OK;
    if (!m_Object) return E_FAIL;
    if (--m_LockCount == 0) return m_Object->UnlockRect(0);
    return D3D_OK;
}

CDirect3D::CDirect3D() {
    std::lock_guard<std::mutex> guard(g_SharedLock);
    ++g_Direct3DHolders;
}

CDirect3D::~CDirect3D() {
    plat::gfx::Direct3D* last = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_SharedLock);
        // With two holders, the first drop takes the count from 2 to 1 and leaves the pointer
        // alone; the second reaches 0 and moves it into `last`.
        if (--g_Direct3DHolders == 0) std::swap(last, g_Direct3D);
    }
    if (last) last->Release();
}

// Ignores the holder count: every other holder of this kind gets null from Get afterwards.
uint32_t CDirect3D::Release() {
    plat::gfx::Direct3D* object = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_SharedLock);
        std::swap(object, g_Direct3D);
    }
    return object ? object->Release() : 0;
}

void CDirect3D::Attach(plat::gfx::Direct3D* object) {
    plat::gfx::Direct3D* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_SharedLock);
        old = g_Direct3D;
        g_Direct3D = object;
    }
    if (old && old != object) old->Release();
}

plat::gfx::Direct3D* CDirect3D::Get() { return SharedDirect3D(); }

CDirect3DDevice::CDirect3DDevice() {
    std::lock_guard<std::mutex> guard(g_SharedLock);
    ++g_DeviceHolders;
}

CDirect3DDevice::~CDirect3DDevice() {
    plat::gfx::Device* last = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_SharedLock);
        if (--g_DeviceHolders == 0) std::swap(last, g_Device);
    }
    if (last) last->Release();
}

uint32_t CDirect3DDevice::Release() {
    plat::gfx::Device* object = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_SharedLock);
        std::swap(object, g_Device);
    }
    return object ? object->Release() : 0;
}

void CDirect3DDevice::Attach(plat::gfx::Device* object) {
    plat::gfx::Device* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_SharedLock);
        old = g_Device;
        g_Device = object;
    }
    // Attaching the pointer already held releases nothing.
    if (old && old != object) old->Release();
}

plat::gfx::Device* CDirect3DDevice::Get() { return SharedDirect3DDevice(); }
