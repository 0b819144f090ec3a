// Window and full screen: the switch between them, a change of the client size, the
// window's style and menu in each mode, and the viewport of the drawn area.
#include <algorithm>

#include "app/config_accessors.h"
#include "app/pelmor_app.h"
#include "app/pelmor_view.h"
#include "platform/gfx/displays.h"
#include "platform/sync.h"
#include "platform/win_defs.h"
#include "render/direct3d_app.h"
#include "render/direct3d_exception.h"

namespace {
const HWND kNotTopMost = reinterpret_cast<HWND>(-2);
}  // namespace

void CDirect3DApp::SetViewport() {
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    if (!device) return;
    D3DVIEWPORT9 viewport;
    int x = m_OffsetX, y = m_OffsetY;
    if (m_Settings && (m_Settings->DisplayMode == 1 || m_Settings->DisplayMode == 2)) {
        x = std::max(0, x);
        y = std::max(0, y);
    }
    viewport.X = static_cast<uint32_t>(x);
    viewport.Y = static_cast<uint32_t>(y);
    viewport.Width = static_cast<uint32_t>(std::max(0, m_DrawWidth));
    viewport.Height = static_cast<uint32_t>(std::max(0, m_DrawHeight));
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    device->SetViewport(&viewport);
}

void CDirect3DApp::ApplyWindowStyle() {
    CPelmorView* view = FindView();
    if (!view) return;
    if (m_Settings->DisplayMode == 0) {
        plat::gfx::SetDesktopFullScreen(m_hWnd, false);
        view->SetMenu(view->GetOwnMenu());
        view->SetStyle(view->GetCreateRecord().style);
    } else {
        // No menu band in full screen: the pop-up band stands in for it.
        view->SetMenu(nullptr);
        view->SetStyle(WS_POPUP | WS_VISIBLE);
        if (m_Settings->DisplayMode == 2) plat::gfx::SetDesktopFullScreen(m_hWnd, true);
    }
}

void CDirect3DApp::RememberWindowPlacement() {
    CPelmorView* view = FindView();
    if (!view) return;
    view->GetWindowRect(&m_WindowRect);
    plat::Rect client;
    plat::Point origin;
    if (view->GetClientRect(&client) && view->ClientToScreen(&origin))
        m_WindowClientRect = {origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
}

void CDirect3DApp::RestoreWindowPlacement(unsigned flags) {
    CPelmorView* view = FindView();
    if (!view || !view->GetHandle()) return;
    // The client area comes back at its place and size. The window rectangle is made
    // from it with the frame the window has at this moment: the window manager puts the
    // frame it took away in full screen back only later, and the rectangle remembered
    // with the frame, set without it, would grow the client area by the frame at every
    // return.
    const bool band = view->GetHandle()->MenuBandHeight() > 0;
    const plat::Rect window = AdjustWindowRect(m_WindowClientRect, view->GetStyle(), band);
    view->SetPos(kNotTopMost, window.left, window.top, window.Width(), window.Height(), flags);
}

void CDirect3DApp::ChooseFullScreenMode() {
    const bool realMode = m_Settings->FullScreen.Adapter && m_Settings->FullScreen.DisplayMode.Width != 0;
    if (GetChangeMode() != 0 && realMode) {
        m_Settings->FullScreenInUse = 1;
        m_Settings->DisplayMode = 1;
    } else {
        m_Settings->FullScreenInUse = 0;
        m_Settings->DisplayMode = 2;
    }
}

HRESULT CDirect3DApp::ToggleFullScreen() {
    CCriticalSectionLock lock(m_RenderControl ? &RenderLock : nullptr);
    if (!m_Settings) return E_FAIL;
    const DEVICE_SETTINGS& before = m_Settings->InUse();
    const uint32_t oldAdapter = before.Adapter ? before.Adapter->AdapterOrdinal : 0;
    const D3DDEVTYPE oldType = before.Device ? before.Device->DeviceType : D3DDEVTYPE_HAL;
    m_DrawGate &= ~1u;
    m_Switching = 1;
    struct ReopenGate {
        CDirect3DApp* app;
        ~ReopenGate() {
            app->m_Switching = 0;
            app->m_DrawGate |= 1u;
        }
    } reopen{this};

    CPelmorView* view = FindView();
    const bool toFullScreen = m_Settings->DisplayMode == 0;
    {
        CDirect3DDevice holder;
        if (plat::gfx::Device* device = holder.Get()) device->SetDialogBoxMode(toFullScreen);
    }
    if (toFullScreen) {
        ChooseFullScreenMode();
        ComputeTargetRect();
        RememberWindowPlacement();
    } else {
        m_Settings->FullScreenInUse = 0;
        m_Settings->DisplayMode = 0;
    }
    ApplyWindowStyle();
    OnLostDevice();

    // Wait until the device can be reset.
    {
        CDirect3DDevice holder;
        plat::gfx::Device* device = holder.Get();
        for (int round = 0; device && round < 6000; ++round) {
            const HRESULT test = device->TestCooperativeLevel();
            if (test == D3D_OK || test == D3DERR_DEVICENOTRESET) break;
            if (test == D3DERR_DEVICELOST) m_State |= STATE_LOST;
            if (test == D3DERR_DRIVERINTERNALERROR) return E_FAIL;
            if (g_App.PumpMessages()) plat::Sleep(0);
            plat::Sleep(100);
        }
    }

    HRESULT hr;
    const DEVICE_SETTINGS& after = m_Settings->InUse();
    if (after.Adapter && after.Device && after.Adapter->AdapterOrdinal == oldAdapter && after.Device->DeviceType == oldType) {
        BuildPresentParameters();
        hr = ResetDevice();
        OnResetDevice();
    } else {
        ReleaseDevice();
        hr = CreateDevice();
    }
    if (hr == D3DERR_OUTOFVIDEOMEMORY) return hr;
    if (FAILED(hr)) {
        hr = D3DAPPERR_RESETFAILED;
        // Back to the mode the switch left; the window keeps the rectangle remembered
        // when it went to full screen.
        if (!toFullScreen) {
            ChooseFullScreenMode();
            ComputeTargetRect();
        } else {
            m_Settings->FullScreenInUse = 0;
            m_Settings->DisplayMode = 0;
        }
        ApplyWindowStyle();
    }
    if (m_Settings->DisplayMode == 0 && view) RestoreWindowPlacement(SWP_SHOWWINDOW);
    return hr;
}

HRESULT CDirect3DApp::OnResize() {
    if (m_Switching) return 0;
    CPelmorView* view = FindView();
    if (!view) return 0;
    plat::Rect client;
    RememberWindowPlacement();
    view->GetClientRect(&client);
    if (client.Width() == m_ClientRect.Width() && client.Height() == m_ClientRect.Height()) return 0;
    m_ClientRect = client;
    // A client area without pixels (minimised) has nothing to follow.
    if (client.Width() <= 0 || client.Height() <= 0) return 0;
    m_DrawGate &= ~1u;
    m_PresentParameters.BackBufferWidth = static_cast<uint32_t>(client.Width());
    m_PresentParameters.BackBufferHeight = static_cast<uint32_t>(client.Height());
    m_PresentParameters.FullScreen_RefreshRateInHz = 0;
    m_OffsetX = m_OffsetY = 0;
    m_DrawWidth = client.Width();
    m_DrawHeight = client.Height();
    const ScreenSize logical = GetOriginalSize();
    m_ScaleX = static_cast<float>(logical.width) / static_cast<float>(m_DrawWidth);
    m_ScaleY = static_cast<float>(logical.height) / static_cast<float>(m_DrawHeight);
    HRESULT hr = 0;
    CDirect3DDevice holder;
    if (holder.Get()) {
        hr = ResetDevice();
        if (FAILED(hr)) {
            m_DrawGate |= 1u;
            throw tagDirect3DExecException(hr == D3DERR_OUTOFVIDEOMEMORY ? D3DERR_OUTOFVIDEOMEMORY
                                                                         : D3DAPPERR_RESETFAILED);
        }
    }
    m_DrawGate |= 1u;
    return hr;
}
