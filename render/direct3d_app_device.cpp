// The device's life: creation (with the fall-back to a reference device), release and
// reset.
#include "app/pelmor_view.h"
#include "platform/display_info.h"
#include "platform/gfx/displays.h"
#include "platform/win_defs.h"
#include "render/direct3d_app.h"
#include "render/direct3d_exception.h"
#include "render/sprite_texture.h"

namespace {
// As the insert-after window of a position call, -1 is the Windows topmost value; the window then
// stays above ordinary ones.
const HWND kTopMost = reinterpret_cast<HWND>(-1);
}  // namespace

// An unlisted vertex processing value falls to software processing, which needs no help from the
// hardware. The pure device flag is combined with the hardware one because Direct3D accepts it
// only in that pairing.
void CDirect3DApp::SetBehaviorFlags(int32_t vertexProcessing) {
    switch (vertexProcessing) {
    case VP_MIXED: m_BehaviorFlags = D3DCREATE_MIXED_VERTEXPROCESSING; break;
    case VP_HARDWARE: m_BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING; break;
    case VP_PURE_HARDWARE: m_BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE; break;
    default: m_BehaviorFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING; break;
    }
    // Direct3D guards its own calls with this flag. UpdateSurfaceLocked takes SurfaceUpdateLock
    // rather than RenderLock, so the device can be entered while a frame is being drawn.
    m_BehaviorFlags |= D3DCREATE_MULTITHREADED;
}

// Keeps the old description when there is no device or its back buffer cannot be had.
void CDirect3DApp::ReadBackBufferDesc() {
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    plat::gfx::Surface* back = nullptr;
    if (device && SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        back->GetDesc(&m_BackBufferDesc);
        // GetBackBuffer added a reference. Kept, it would make the next Reset fail.
        back->Release();
    }
}

// Mode 1 needs nothing here, because the device itself takes over the screen in a real full
// screen.
void CDirect3DApp::PlaceWindow() {
    CPelmorView* view = FindView();
    if (!view) return;
    switch (m_Settings->DisplayMode) {
    case 0:
        RestoreWindowPlacement(0);
        break;
    case 2:
        // The window over the whole screen: a full-screen desktop window, no mode change.
        plat::gfx::SetDesktopFullScreen(m_hWnd, true);
        // With these flags place and size stay as they are and the coordinates are ignored; the
        // call only raises the window to topmost.
        view->SetPos(kTopMost, 0, 0, plat::GetSystemMetrics(SM_CXSCREEN), plat::GetSystemMetrics(SM_CYSCREEN),
                     SWP_NOMOVE | SWP_NOSIZE);
        break;
    default: break;
    }
}

// Each round tries the settings in use. A failed hardware device leads to a second round with
// windowed reference settings; that device is no longer of the HAL type, so its failure ends the
// loop.
HRESULT CDirect3DApp::CreateDevice() {
    for (;;) {
        const DEVICE_SETTINGS& settings = m_Settings->InUse();
        if (!settings.Device || !settings.Adapter) return D3DAPPERR_NOCOMPATIBLEDEVICES;
        BuildPresentParameters();
        // A null reference device can be created but draws nothing, so it is refused before the
        // attempt.
        if (settings.Device->Caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE) return D3DAPPERR_NULLREFDEVICE;
        SetBehaviorFlags(settings.VertexProcessing);
        HRESULT hr = S_OK;
        try {
            CDirect3D d3dHolder;
            plat::gfx::Direct3D* d3d = d3dHolder.Get();
            plat::gfx::Device* device = nullptr;
            hr = d3d ? d3d->CreateDevice(settings.Adapter->AdapterOrdinal, settings.Device->DeviceType, m_hWnd,
                                         m_BehaviorFlags, &m_PresentParameters, &device)
                     : E_FAIL;
            if (SUCCEEDED(hr)) {
                m_Device->Attach(device);
                // Sprites that let go of an earlier device take hold of this one.
                CSpriteTexture::RestoreAllDeviceObjects();
                PlaceWindow();
                ReadBackBufferDesc();
                hr = OnCreateDevice();
                if (FAILED(hr)) {
                    // Undoes what the render objects had already made, then lets the sprites go,
                    // so that nothing holds the device when it is released.
                    OnDestroyDevice();
                    CSpriteTexture::ReleaseAllDeviceObjects();
                    m_Device->Release();
                } else {
                    m_State |= STATE_CREATED;
                    hr = OnResetDevice();
                    if (SUCCEEDED(hr)) {
                        m_State |= STATE_RESTORED;
                        return S_OK;
                    }
                    OnLostDevice();
                    CSpriteTexture::ReleaseAllDeviceObjects();
                    m_Device->Release();
                }
            }
        } catch (const tagDirect3DExecException& e) {
            // A thrown device error becomes a plain result and so meets the same fall-back
            // decision as a returned one.
            hr = e.GetResult();
        }
        // A hardware device that failed gives way to a reference device in a window.
        if (hr == D3DAPPERR_MEDIANOTFOUND || hr == HRESULT_FILE_NOT_FOUND ||
            settings.Device->DeviceType != D3DDEVTYPE_HAL || !FindWindowedSettings(true))
            return hr;
        // FindWindowedSettings has just overwritten the windowed settings with a reference device;
        // these two lines make them the ones in use for the next round.
        m_Settings->FullScreenInUse = 0;
        m_Settings->DisplayMode = 0;
        ApplyWindowStyle();
        RestoreWindowPlacement(0);
    }
}

HRESULT CDirect3DApp::ReleaseDevice() {
    if (m_State & STATE_RESTORED) {
        // The bit is cleared before the broadcast, so a repeated release does not send the loss
        // twice. Loss comes before destruction, the reverse of the order in CreateDevice.
        m_State &= ~STATE_RESTORED;
        OnLostDevice();
    }
    if (m_State & STATE_CREATED) {
        m_State &= ~STATE_CREATED;
        OnDestroyDevice();
    }
    // The sprite objects hold the device; they let go of it first, as they would for a
    // reset, and take hold of the next device when it is made.
    CSpriteTexture::ReleaseAllDeviceObjects();
    // Release gives the references still left. With 2 left over, the exception carries 2 as its
    // result; a missing holder counts as 0.
    const uint32_t left = m_Device ? m_Device->Release() : 0;
    if (left > 0) throw tagDirect3DException(static_cast<HRESULT>(left));
    return S_OK;
}

HRESULT CDirect3DApp::ResetDevice() {
    if (m_State & STATE_RESTORED) {
        // Direct3D refuses a Reset while resources of the default pool exist, so the objects drop
        // theirs first.
        m_State &= ~STATE_RESTORED;
        OnLostDevice();
    }
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    if (!device) return E_FAIL;
    // Polls without a pause. Other results are tried again, and after 60 rounds the Reset is
    // attempted anyway.
    for (int i = 0; i < 60; ++i) {
        const HRESULT test = device->TestCooperativeLevel();
        if (test == D3D_OK || test == D3DERR_DEVICENOTRESET) break;
        if (test == D3DERR_DEVICELOST) {
            // Leaves the waiting to Render, which tests the device again on each later frame while
            // this bit is set.
            m_State |= STATE_LOST;
            return E_FAIL;
        }
        if (test == D3DERR_DRIVERINTERNALERROR) throw tagDirect3DExecException(D3DERR_DRIVERINTERNALERROR);
    }
    HRESULT hr = device->Reset(&m_PresentParameters);
    if (FAILED(hr)) return hr;
    // The reset may have changed the size or format, so the description is read again before the
    // objects rebuild from it.
    ReadBackBufferDesc();
    hr = OnResetDevice();
    if (SUCCEEDED(hr)) {
        m_State |= STATE_RESTORED;
        return S_OK;
    }
    // Clears away what was rebuilt before the failure. STATE_RESTORED stays off, so the next reset
    // does not broadcast the loss again.
    OnLostDevice();
    return hr;
}
