// One frame: the device checks, drawing the scene, presentation; and the capture of the
// scene into a layer.
#include <algorithm>
#include <cstring>

#include "app/config_accessors.h"
#include "platform/sync.h"
#include "render/direct3d_app.h"
#include "render/direct3d_exception.h"
#include "render/sprite.h"
#include "render/sprite_layer.h"
#include "render/sprite_manager.h"
#include "render/sprite_texture.h"

HRESULT CDirect3DApp::Render() {
    try {
        CDirect3DDevice holder;
        plat::gfx::Device* device = holder.Get();
        if (m_Settings && m_Settings->DisplayMode == 1 && (!device || FAILED(device->TestCooperativeLevel()))) {
            plat::Sleep(1000);
            ResetDevice();
        }
        if (m_State & STATE_LOST) {
            if (!device) return E_FAIL;
            const HRESULT test = device->TestCooperativeLevel();
            if (test == D3DERR_DEVICELOST) return test;
            if (FAILED(test) && test != D3DERR_DEVICENOTRESET) return E_FAIL;
            if (test == D3DERR_DEVICENOTRESET) {
                if (m_Settings->DisplayMode != 1) {
                    D3DDISPLAYMODE desktop;
                    CDirect3D d3dHolder;
                    const DEVICE_SETTINGS& s = m_Settings->InUse();
                    if (d3dHolder.Get() && s.Adapter &&
                        SUCCEEDED(d3dHolder.Get()->GetAdapterDisplayMode(s.Adapter->AdapterOrdinal, &desktop)))
                        m_PresentParameters.BackBufferFormat = desktop.Format;
                }
                const HRESULT hr = ResetDevice();
                if (FAILED(hr)) return hr;
                // The frame after a reset is skipped.
                return E_FAIL;
            }
            m_State &= ~STATE_LOST;
        }
        return RenderIfReady();
    } catch (const tagDirect3DException& e) {
        throw CExecException(e.GetMessage());
    }
}

HRESULT CDirect3DApp::RenderIfReady() {
    if ((m_DrawGate & 3) != 3) return S_OK;  // the previous back buffer is presented
    UpdateAll();
    const HRESULT hr = DrawScene();
    return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT CDirect3DApp::DrawScene() {
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    if (!device) return E_FAIL;
    const HRESULT cleared = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_ClearColor, 1.0f, 0);
    if (FAILED(device->BeginScene())) return cleared;
    if (m_SpriteManager) m_SpriteManager->DrawAll(m_PrimaryLayer.get());
    BroadcastRender();
    return device->EndScene();
}

HRESULT CDirect3DApp::Present() {
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    if (!device) return E_FAIL;
    if (GetConfigInt(config_keys::kVSyncWait) == 1) {
        D3DRASTER_STATUS raster;
        // Outside the vertical blank the frame is dropped; a raster that cannot be read
        // counts as in it.
        if (SUCCEEDED(device->GetRasterStatus(0, &raster)) && !raster.InVBlank) return S_OK;
    }
    const HRESULT hr = device->Present(nullptr, nullptr, nullptr, nullptr);
    if (hr == D3D_OK || hr == S_PRESENT_OCCLUDED) return hr;
    if (hr == D3DERR_DEVICELOST) {
        m_State |= STATE_LOST;
        return hr;
    }
    throw tagDirect3DExecException(hr);
}

HRESULT CDirect3DApp::CopySurfaceToLayer(int width, int height, CSprite* sprite, CDirect3DSurface* surface) {
    ILayer* layer = dynamic_cast<ILayer*>(sprite);
    if (!surface || !layer) return E_FAIL;
    HRESULT hr = surface->Lock(D3DLOCK_NOSYSLOCK);
    if (FAILED(hr)) return hr;
    D3DSURFACE_DESC desc;
    hr = surface->Get()->GetDesc(&desc);
    if (SUCCEEDED(hr)) {
        const D3DLOCKED_RECT& locked = surface->GetLockedRect();
        layer->Lock();
        // Never more than the surface has or the layer holds.
        const int w = std::min({width, static_cast<int>(desc.Width), layer->GetWidth()});
        const int h = std::min({height, static_cast<int>(desc.Height), layer->GetHeight()});
        uint8_t* bits = layer->GetBits();
        if (bits && w > 0) {
            for (int y = 0; y < h; ++y)
                std::memcpy(bits + layer->GetPixelOffset(0, 0) + static_cast<ptrdiff_t>(y) * layer->GetPitch(),
                            static_cast<const uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch,
                            static_cast<size_t>(w) * 4);
        }
        layer->Unlock();
    }
    surface->Unlock();
    return SUCCEEDED(hr) ? S_OK : hr;
}

int CDirect3DApp::Capture(CSprite* sprite) {
    CCriticalSectionLock lock(&RenderLock);
    const float scaleX = m_ScaleX, scaleY = m_ScaleY;
    const int32_t offsetX = m_OffsetX, offsetY = m_OffsetY;
    m_ScaleX = m_ScaleY = 1.0f;
    m_OffsetX = m_OffsetY = 0;
    int result = 0;
    try {
        CDirect3DDevice holder;
        plat::gfx::Device* device = holder.Get();
        const ScreenSize logical = GetOriginalSize();
        const DEVICE_SETTINGS& windowed = m_Settings->Windowed;
        plat::gfx::Surface* target = nullptr;
        plat::gfx::Surface* depth = nullptr;
        plat::gfx::Surface* keptTarget = nullptr;
        plat::gfx::Surface* keptDepth = nullptr;
        if (device && SUCCEEDED(UpdateAll()) &&
            SUCCEEDED(device->CreateRenderTarget(logical.width, logical.height, D3DFMT_A8R8G8B8,
                                                 windowed.MultiSampleType, windowed.MultiSampleQuality, true, &target,
                                                 nullptr)) &&
            SUCCEEDED(device->CreateDepthStencilSurface(logical.width, logical.height, windowed.DepthStencilFormat,
                                                        windowed.MultiSampleType, windowed.MultiSampleQuality, true,
                                                        &depth, nullptr))) {
            CDirect3DSurface targetHolder;
            targetHolder.Attach(target);
            target = nullptr;
            device->GetRenderTarget(0, &keptTarget);
            device->GetDepthStencilSurface(&keptDepth);
            if (SUCCEEDED(device->SetRenderTarget(0, targetHolder.Get())) &&
                SUCCEEDED(device->SetDepthStencilSurface(depth))) {
                DrawScene();
                CopySurfaceToLayer(logical.width, logical.height, sprite, &targetHolder);
                result = 1;
            }
            if (keptTarget) device->SetRenderTarget(0, keptTarget);
            device->SetDepthStencilSurface(keptDepth);
        }
        if (target) target->Release();
        if (depth) depth->Release();
        if (keptTarget) keptTarget->Release();
        if (keptDepth) keptDepth->Release();
    } catch (...) {
        result = 0;
    }
    m_ScaleX = scaleX;
    m_ScaleY = scaleY;
    m_OffsetX = offsetX;
    m_OffsetY = offsetY;
    SetViewport();
    return result;
}

HRESULT UpdateSurfaceLocked(CDirect3DSurface* source, CDirect3DSurface* target) {
    CCriticalSectionLock lock(&SurfaceUpdateLock);
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    if (!device) return E_FAIL;
    HRESULT hr = D3DERR_INVALIDCALL;
    for (int i = 0; i < 10; ++i) {
        hr = device->UpdateSurface(source ? source->Get() : nullptr, nullptr, target ? target->Get() : nullptr, nullptr);
        if (SUCCEEDED(hr)) break;
    }
    return hr;
}
