// One frame: the device checks, drawing the scene, presentation; and the capture of the
// scene into a layer.
#include <algorithm>
#include <cstring>

#include "core/config_accessors.h"
#include "platform/sync.h"
#include "render/direct3d_app.h"
#include "render/direct3d_exception.h"
#include "render/sprite.h"
#include "render/sprite_layer.h"
#include "render/sprite_manager.h"
#include "render/sprite_texture.h"

// Deals with a lost device first and draws only when it is usable. Recovery can take several
// calls: one finds the device ready for a reset and resets it, and a later one finds it working,
// clears STATE_LOST and draws.
HRESULT CDirect3DApp::Render() {
    try {
        CDirect3DDevice holder;
        plat::gfx::Device* device = holder.Get();
        // In real full screen a missing or failing device gets a second's pause and then a reset
        // attempt. If it is still lost, ResetDevice sets STATE_LOST and the block below handles
        // it.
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
                // Outside real full screen the back buffer follows the desktop's format, which may
                // have changed while the device was lost. In mode 1 the format of the chosen
                // settings stands.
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
        // Passes the device error on as the program's general exception with the same message.
        throw CExecException(e.GetMessage());
    }
}

// Both low bits of the gate must be set. ToggleFullScreen and OnResize clear bit 0 while they
// work: 3 becomes 2, the test fails and no drawing touches a device that is being reset.
HRESULT CDirect3DApp::RenderIfReady() {
    if ((m_DrawGate & 3) != 3) return S_OK;  // the previous back buffer is presented
    // A failed update does not stop the frame here, whereas Capture gives up on one.
    UpdateAll();
    const HRESULT hr = DrawScene();
    return SUCCEEDED(hr) ? S_OK : hr;
}

// Draws into whatever target is set on the device, which lets Capture use it for its own surface
// as well as Render for the back buffer.
HRESULT CDirect3DApp::DrawScene() {
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    if (!device) return E_FAIL;
    // Depth is cleared to 1.0, the far end of the viewport's range, so the first thing drawn at
    // each pixel can pass a nearer-than test.
    const HRESULT cleared = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_ClearColor, 1.0f, 0);
    if (FAILED(device->BeginScene())) return cleared;
    try {
        // Sprites go first and the render objects follow within the same scene.
        if (m_SpriteManager) m_SpriteManager->DrawAll(m_PrimaryLayer.get());
        BroadcastRender();
    } catch (...) {
        // A scene left open would refuse every later frame.
        device->EndScene();
        throw;
    }
    return device->EndScene();
}

// Success does not prove that a new picture is on screen: with the wait setting at 1, a call
// outside the vertical blank returns S_OK without presenting.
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
    // An occluded window is no error; the caller gets the code and can tell it from a normal
    // present.
    if (hr == D3D_OK || hr == S_PRESENT_OCCLUDED) return hr;
    if (hr == D3DERR_DEVICELOST) {
        // The next Render sees this bit and starts the recovery.
        m_State |= STATE_LOST;
        return hr;
    }
    throw tagDirect3DExecException(hr);
}

// A null sprite, or one that is no layer, ends in E_FAIL, because the cast then yields null. The
// surface must be lockable.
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
        // For example, a request of 600 rows from a surface of 600 into a layer of 480 copies 480.
        const int h = std::min({height, static_cast<int>(desc.Height), layer->GetHeight()});
        uint8_t* bits = layer->GetBits();
        if (bits && w > 0) {
            // Copied row by row, since the two pitches may differ. Both sides must have four bytes
            // per pixel: a width of 640 copies 2560 bytes per row.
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

// Draws the scene into a temporary target of the logical size and copies that into the sprite. The
// lock is declared first and so released last, which keeps the restoring below under RenderLock
// too.
int CDirect3DApp::Capture(CSprite* sprite) {
    CCriticalSectionLock lock(&RenderLock);
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    // Whatever fails or throws below, the device draws into its own targets again and
    // the mapping is the one from before: otherwise every later frame would be drawn off
    // screen, or placed wrongly.
    struct Restore {
        CDirect3DApp* app;
        plat::gfx::Device* device;
        float scaleX, scaleY;
        int32_t offsetX, offsetY;
        plat::gfx::Surface* keptTarget = nullptr;
        plat::gfx::Surface* keptDepth = nullptr;
        plat::gfx::Surface* depth = nullptr;
        bool targetsChanged = false;
        ~Restore() {
            if (device && targetsChanged) {
                // Setting a render target resets the viewport to the whole target, so SetViewport
                // has to come last, after the offsets are back.
                if (keptTarget) device->SetRenderTarget(0, keptTarget);
                device->SetDepthStencilSurface(keptDepth);
            }
            // An early return can leave some of these null.
            if (depth) depth->Release();
            if (keptTarget) keptTarget->Release();
            if (keptDepth) keptDepth->Release();
            app->m_ScaleX = scaleX;
            app->m_ScaleY = scaleY;
            app->m_OffsetX = offsetX;
            app->m_OffsetY = offsetY;
            app->SetViewport();
        }
    } restore{this, device, m_ScaleX, m_ScaleY, m_OffsetX, m_OffsetY};
    // With scale 1 and no offset, one logical unit is one pixel of the target.
    m_ScaleX = m_ScaleY = 1.0f;
    m_OffsetX = m_OffsetY = 0;
    try {
        if (!device || !m_Settings || FAILED(UpdateAll())) return 0;
        const ScreenSize logical = GetOriginalSize();
        const DEVICE_SETTINGS& windowed = m_Settings->Windowed;
        CDirect3DSurface target;
        plat::gfx::Surface* made = nullptr;
        // The target is made lockable because CopySurfaceToLayer reads it through a lock. The
        // depth surface below uses the same multisample settings, as Direct3D requires of a pair
        // used together.
        if (FAILED(device->CreateRenderTarget(logical.width, logical.height, D3DFMT_A8R8G8B8, windowed.MultiSampleType,
                                              windowed.MultiSampleQuality, true, &made, nullptr)))
            return 0;
        target.Attach(made);
        if (FAILED(device->CreateDepthStencilSurface(logical.width, logical.height, windowed.DepthStencilFormat,
                                                     windowed.MultiSampleType, windowed.MultiSampleQuality, true,
                                                     &restore.depth, nullptr)))
            return 0;
        // Both calls add a reference, which Restore gives back.
        device->GetRenderTarget(0, &restore.keptTarget);
        device->GetDepthStencilSurface(&restore.keptDepth);
        // Set before the first change, so that the old targets return even when only one of the
        // two calls succeeds.
        restore.targetsChanged = true;
        if (FAILED(device->SetRenderTarget(0, target.Get())) || FAILED(device->SetDepthStencilSurface(restore.depth)))
            return 0;
        DrawScene();
        CopySurfaceToLayer(logical.width, logical.height, sprite, &target);
        return 1;
    } catch (...) {
        // Capture reports failure by its result; nothing it meets leaves it.
        return 0;
    }
}

// Null rectangle and point mean the whole source goes to the target's top left corner. Tries
// follow each other without a pause, and the last result is returned.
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
