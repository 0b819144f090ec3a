/*
 * Builds, runs and takes down the Direct3D renderer as one lazily created application object.
 * Initialize sets up the render lock, sprite manager, shared Direct3D holders, device and primary
 * layer in that order, and Release undoes them. Device events and frame updates reach the drawn
 * objects through Broadcast over m_RenderObjects, which holds plain pointers to objects owned
 * elsewhere. The last methods convert between game, back buffer and client coordinates, using the
 * offset, drawn size and scale of the picture.
 */
#include "render/direct3d_app.h"
#include "render/direct3d_display_modes.h"

#include <new>

#include "app/config_accessors.h"
#include "app/exceptions.h"
#include "app/pelmor_view.h"
#include "render/direct3d_exception.h"
#include "render/render_control_object.h"
#include "render/sprite_manager.h"
#include "render/sprite_texture.h"

namespace {
CDirect3DApp* g_Direct3DApp = nullptr;
}

CDirect3DApp* GetDirect3DApp() {
    if (!g_Direct3DApp) {
        g_Direct3DApp = new (std::nothrow) CDirect3DApp();
        if (!g_Direct3DApp) throw CExecException("Direct 3D Class の作成に失敗しました");
    }
    return g_Direct3DApp;
}

// Unlike GetDirect3DApp, never creates the object, so the answer may be null.
CDirect3DApp* FindDirect3DApp() { return g_Direct3DApp; }

void DeleteDirect3DApp() {
    CDirect3DApp* app = g_Direct3DApp;
    // The global pointer is cleared only after the destructor, so FindDirect3DApp still answers
    // the app while Release runs.
    delete app;
    g_Direct3DApp = nullptr;
}

void RedrawNow() {
    if (CDirect3DApp* app = FindDirect3DApp()) app->RedrawNow();
}

CDirect3DApp::~CDirect3DApp() { Release(); }

// Success is 1, not 0, so test the result with FAILED. Objects that cannot be made throw
// CExecException, while failures of Enumerate, ChooseSettings and CreateDevice come back as their
// HRESULT.
HRESULT CDirect3DApp::Initialize() {
    try {
        m_RenderControl = new (std::nothrow) RENDER_CONTROL(this);
        if (!m_RenderControl) throw CExecException("描画制御オブジェクトの作成に失敗しました。");
        // From here on the frame reaches the renderer: the lock is in use.
        SetRenderControl(m_RenderControl);

        m_SpriteManager.reset(new (std::nothrow) CSpriteManager());
        if (!m_SpriteManager) throw CExecException("スプライト制御オブジェクトの作成に失敗しました。");

        m_Settings.reset(new (std::nothrow) Direct3DStruct());
        if (!m_Settings) throw CExecException("Direct3DStruct オブジェクトの作成に失敗しました。");
        const ScreenSize logical = GetOriginalSize();
        m_Settings->MinFullScreenWidth = logical.width;
        m_Settings->MinFullScreenHeight = logical.height;
        m_Settings->MultiSampleIndex = GetConfigInt(config_keys::kAntiAliasing);

        m_Direct3D.reset(new (std::nothrow) CDirect3D());
        if (!m_Direct3D) throw CExecException("Direct3D オブジェクトの作成に失敗しました。");
        // The interface is shared, so another holder may already have brought one; only an empty
        // slot is filled.
        if (!m_Direct3D->IsValid()) {
            plat::gfx::Direct3D* d3d = plat::gfx::Direct3DCreate9(32);
            if (!d3d) throw CExecException("Direct3D オブジェクトの作成に失敗しました。");
            m_Direct3D->Attach(d3d);
        }
        m_Device.reset(new (std::nothrow) CDirect3DDevice());
        if (!m_Device) throw CExecException("Direct3DDevice オブジェクトの作成に失敗しました。");

        HRESULT hr = Enumerate();
        if (FAILED(hr)) return hr;

        CPelmorView* view = GetView();
        m_hWnd = view->GetHandle();
        RememberWindowPlacement();
        view->GetClientRect(&m_ClientRect);

        hr = ChooseSettings();
        if (FAILED(hr)) return hr;
        m_DisplayModes = std::make_unique<CDirect3DDisplayModes>(this);
        SetDisplayModeSource(m_DisplayModes.get());
        hr = CreateDevice();
        if (FAILED(hr)) return hr;

        m_ClearColor = 0xFF000000;
        m_RenderObjects.push_back(m_SpriteManager.get());

        // A window opened at another size than the picture's (a stored window size)
        // draws at its client size, so that the picture and the mouse follow it as they
        // do after a resize from the settings dialog.
        if (m_Settings->DisplayMode == 0 && (m_ClientRect.Width() != logical.width || m_ClientRect.Height() != logical.height)) {
            // OnResize starts from an empty remembered rectangle instead of the size just read
            // from the window.
            m_ClientRect = plat::Rect{};
            OnResize();
        }

        m_PrimaryLayer.reset(m_SpriteManager->CreateTexture(logical.width, logical.height));
        if (!m_PrimaryLayer) throw CExecException("プライマリーレイヤーの作成に失敗しました。");
        // Filled with opaque black before Show, so the layer is never visible with other contents.
        m_PrimaryLayer->FillRect(0, 0, logical.width, logical.height, m_ClearColor, 1);
        m_PrimaryLayer->Show();
        return 1;
    } catch (const tagDirect3DException& e) {
        throw CExecException(e.GetMessage());
    }
}

// Also run by the destructor, and each step copes with a member that was never set, as after an
// Initialize that stopped halfway. If ReleaseDevice throws, its result is returned and the device,
// Direct3D and settings members stay set.
HRESULT CDirect3DApp::Release() {
    // Unregisters only its own source; one that was registered later by other code stays in place.
    if (m_DisplayModes && GetDisplayModeSource() == m_DisplayModes.get()) SetDisplayModeSource(nullptr);
    m_DisplayModes.reset();
    m_PrimaryLayer.reset();
    if (m_RenderControl) {
        if (GetRenderControl() == m_RenderControl) SetRenderControl(nullptr);
        delete m_RenderControl;
        m_RenderControl = nullptr;
    }
    m_SpriteManager.reset();
    // Must be empty before ReleaseDevice: the sprite manager is gone by now, and a broadcast would
    // follow its stale pointer.
    m_RenderObjects.clear();
    if (m_Device) {
        try {
            ReleaseDevice();
        } catch (const tagDirect3DException& e) {
            return e.result;
        }
    }
    m_Device.reset();
    m_Direct3D.reset();
    m_Settings.reset();
    return 0;
}

namespace {

// Calls the objects in list order and stops at the first failure, so later objects do not hear of
// the event. Otherwise the last object's result is the answer, and an empty list gives 0.
template <class Event>
HRESULT Broadcast(const std::vector<IRenderDeviceObject*>& objects, Event event) {
    HRESULT hr = 0;
    for (IRenderDeviceObject* object : objects) {
        hr = event(object);
        if (FAILED(hr)) break;
    }
    return hr;
}

}  // namespace

HRESULT CDirect3DApp::OnCreateDevice() {
    // The holder keeps the shared device from being released by another holder's end while the
    // states are set. Without a device the states are skipped, but the objects are still told.
    CDirect3DDevice holder;
    if (plat::gfx::Device* device = holder.Get()) {
        SetViewport();
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetRenderState(D3DRS_ZENABLE, 1);
    }
    return Broadcast(m_RenderObjects, [](IRenderDeviceObject* o) { return o->OnCreateDevice(); });
}

HRESULT CDirect3DApp::OnDestroyDevice() {
    return Broadcast(m_RenderObjects, [](IRenderDeviceObject* o) { return o->OnDestroyDevice(); });
}

HRESULT CDirect3DApp::OnLostDevice() {
    return Broadcast(m_RenderObjects, [](IRenderDeviceObject* o) { return o->OnLostDevice(); });
}

HRESULT CDirect3DApp::OnResetDevice() {
    // The objects are told first, even when there is no device. Their result is not passed on: the
    // answer comes from Clear, or is E_FAIL without a device.
    Broadcast(m_RenderObjects, [](IRenderDeviceObject* o) { return o->OnResetDevice(); });
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    if (!device) return E_FAIL;
    // The fixed state of the 2D pipeline: straight alpha blended by its source alpha,
    // texels below alpha 4 never drawn, sampled at points.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, 0);
    // Example: a source value of 200 with alpha 128 over 100 gives about 200 × 0.5 + 100 × 0.5 =
    // 150.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHAREF, 4);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    // Blending and the alpha test see the product of texture and vertex alpha. A texel of alpha
    // 128 under a diffuse alpha of 4 comes to about 2, below the reference of 4, and is not drawn.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Disabling the colour operation of stage 1 ends the texture cascade after stage 0.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    // Without rectangles, Clear covers the current viewport, so it runs before SetViewport can
    // narrow it.
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_ClearColor, 1.0f, 0);
    SetViewport();
    return hr;
}

HRESULT CDirect3DApp::BroadcastUpdate() {
    return Broadcast(m_RenderObjects, [](IRenderDeviceObject* o) { return o->OnUpdate(); });
}

HRESULT CDirect3DApp::BroadcastRender() {
    return Broadcast(m_RenderObjects, [](IRenderDeviceObject* o) { return o->OnRender(); });
}

HRESULT CDirect3DApp::UpdateAll() { return BroadcastUpdate(); }

void CDirect3DApp::RedrawNow() {
    // Held across both calls, so that no other thread taking RenderLock can come between drawing
    // the frame and presenting it. Any result of Render but 0 skips Present, success codes
    // included.
    CCriticalSectionLock lock(&RenderLock);
    if (Render() == 0) Present();
}

// Answers the picture's place in client coordinates. With a back buffer 800 wide in a client area
// 1600 wide, an offset of 100 and a drawn width of 600, the edges 100 and 700 become 200 and 1400.
// If either size is empty, as without a window, the back buffer coordinates are returned unscaled.
plat::Rect CDirect3DApp::GetPictureRect() {
    plat::Rect picture{m_OffsetX, m_OffsetY, m_OffsetX + m_DrawWidth, m_OffsetY + m_DrawHeight};
    // The back buffer fills the client area; map when their sizes differ.
    plat::Rect client = m_hWnd && plat::Window::IsWindow(m_hWnd) ? m_hWnd->ClientRect() : plat::Rect{};
    const int bw = static_cast<int>(m_BackBufferDesc.Width), bh = static_cast<int>(m_BackBufferDesc.Height);
    if (bw > 0 && bh > 0 && client.Width() > 0 && client.Height() > 0 && (client.Width() != bw || client.Height() != bh)) {
        picture.left = picture.left * client.Width() / bw;
        picture.right = picture.right * client.Width() / bw;
        picture.top = picture.top * client.Height() / bh;
        picture.bottom = picture.bottom * client.Height() / bh;
    }
    return picture;
}

// The scale is game units per back buffer pixel, hence the division, and it must not be 0. With
// scale 0.5 and offset 100, game x 300 lands at 100 + 600 = 700.
plat::Point CDirect3DApp::GameToBackBuffer(float x, float y) const {
    return {m_OffsetX + static_cast<int>(x / m_ScaleX), m_OffsetY + static_cast<int>(y / m_ScaleY)};
}

// The inverse: (700 - 100) × 0.5 = 300. Nothing is clamped, so a point beside the picture gives a
// coordinate outside the game's area; x 90 gives -5.
plat::Point CDirect3DApp::BackBufferToGame(int x, int y) const {
    return {static_cast<int>((x - m_OffsetX) * m_ScaleX), static_cast<int>((y - m_OffsetY) * m_ScaleY)};
}
