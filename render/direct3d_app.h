// CDirect3DApp: the one Direct3D-style application of the program. It owns the device
// and its settings, the sprite manager and the primary layer, and runs the device's
// whole life: set-up, one frame of drawing and its presentation, loss and reset, the
// switch between window and full screen, a change of the client size, and the capture
// of the scene into a layer. It also keeps the mapping between the logical screen
// ("/Screen/Original/Width" × "/Screen/Original/Height") and back-buffer pixels.
//
// Everything that draws into the frame or presents it runs under RenderLock.
#pragma once

#include <memory>
#include <vector>

#include "app/render_control.h"
#include "platform/gfx/d3d_defs.h"
#include "render/d3d_holders.h"
#include "render/device_object.h"
#include "render/direct3d_struct.h"
#include "render/render_lock.h"

class CPelmorView;
class CSprite;
class CSpriteManager;
class CSpriteTexture;
class RENDER_CONTROL;

class CDirect3DDisplayModes;

class CDirect3DApp : public IDeviceObject {
public:
    enum : uint32_t { STATE_CREATED = 1, STATE_RESTORED = 2, STATE_LOST = 4 };

    CDirect3DApp() = default;
    ~CDirect3DApp() override;
    CDirect3DApp(const CDirect3DApp&) = delete;
    CDirect3DApp& operator=(const CDirect3DApp&) = delete;

    // 1, or a negative result; throws CExecException for the failures of set-up.
    HRESULT Initialize();
    HRESULT Release();

    // Broadcasts to the render objects, in list order, stopping at the first failure.
    HRESULT OnCreateDevice() override;
    HRESULT OnDestroyDevice() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;

    // Renders and presents under RenderLock.
    void RedrawNow();
    // 0 when a frame was drawn (or nothing needed drawing), else the failure.
    HRESULT Render();
    HRESULT RenderIfReady();
    HRESULT DrawScene();
    // 0, S_PRESENT_OCCLUDED or D3DERR_DEVICELOST; throws tagDirect3DExecException.
    HRESULT Present();
    HRESULT UpdateAll();

    // Window and full screen.
    HRESULT ToggleFullScreen();
    // Follows a change of the client size (under RenderLock).
    HRESULT OnResize();
    void ApplyWindowStyle();
    void SetViewport();

    // The scene at the logical size into the sprite's layer: 1, or 0 on failure.
    int Capture(CSprite* sprite);
    HRESULT CopySurfaceToLayer(int width, int height, CSprite* sprite, CDirect3DSurface* surface);

    // Settings (enumeration and choice).
    HRESULT Enumerate();
    HRESULT ChooseSettings();
    bool FindWindowedSettings(bool referenceOnly);
    bool FindFullScreenSettings();
    void ComputeTargetRect();
    void FitToDrawMode();
    void BuildPresentParameters();
    plat::Rect GetNearestMonitorRect(int x, int y);
    // The size of a mode of exactly that size on the full-screen adapter, or 0 × 0.
    plat::Point FindDisplayMode(int width, int height);

    // Device.
    HRESULT CreateDevice();
    void SetBehaviorFlags(int32_t vertexProcessing);
    // Throws tagDirect3DException when references to the device are left over.
    HRESULT ReleaseDevice();
    HRESULT ResetDevice();

    CSpriteManager* GetSpriteManager() { return m_SpriteManager.get(); }
    CSpriteTexture* GetPrimaryLayer() { return m_PrimaryLayer.get(); }
    Direct3DStruct* GetSettings() { return m_Settings.get(); }
    bool HasRenderControl() const { return m_RenderControl != nullptr; }
    int32_t GetDisplayMode() const { return m_Settings ? m_Settings->DisplayMode : 0; }
    uint32_t GetState() const { return m_State; }
    uint32_t GetDrawGate() const { return m_DrawGate; }
    const D3DSURFACE_DESC& GetBackBufferDesc() const { return m_BackBufferDesc; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_PresentParameters; }
    const plat::Rect& GetTargetRect() const { return m_TargetRect; }
    const plat::Rect& GetWindowRect() const { return m_WindowRect; }
    uint32_t GetClearColor() const { return m_ClearColor; }
    // The surface that texture layers' UpdateTarget copies into; nothing sets it.
    CDirect3DSurface* GetUpdateTarget() { return m_UpdateTarget; }

    // Where the drawn area lies in the window's client area.
    plat::Rect GetPictureRect();
    // Game point to back-buffer pixel and back.
    plat::Point GameToBackBuffer(float x, float y) const;
    plat::Point BackBufferToGame(int x, int y) const;

    // The mapping between the logical screen and the back buffer.
    int32_t m_OffsetX = 0, m_OffsetY = 0;
    int32_t m_DrawWidth = 0, m_DrawHeight = 0;
    float m_ScaleX = 1.0f, m_ScaleY = 1.0f;

private:
    HRESULT BroadcastUpdate();
    HRESULT BroadcastRender();
    // The full-screen settings and mode 1 when a real full screen is chosen and can be
    // had, else the windowed settings and mode 2.
    void ChooseFullScreenMode();
    void ReadBackBufferDesc();
    // Puts the window where the display mode wants it after a device creation.
    void PlaceWindow();
    // Keeps the window's rectangle and its client area's place and size, for the return
    // from full screen; and puts the window back by them.
    void RememberWindowPlacement();
    void RestoreWindowPlacement(unsigned flags);

    std::unique_ptr<Direct3DStruct> m_Settings;
    std::unique_ptr<CDirect3D> m_Direct3D;
    std::unique_ptr<CDirect3DDevice> m_Device;
    D3DPRESENT_PARAMETERS m_PresentParameters;
    D3DSURFACE_DESC m_BackBufferDesc;
    RENDER_CONTROL* m_RenderControl = nullptr;
    // The settings dialog reads the full-screen adapter's modes through it.
    std::unique_ptr<CDirect3DDisplayModes> m_DisplayModes;
    std::unique_ptr<CSpriteManager> m_SpriteManager;
    std::unique_ptr<CSpriteTexture> m_PrimaryLayer;
    uint32_t m_BehaviorFlags = 0;
    uint32_t m_State = 0;
    uint32_t m_DrawGate = 3;
    plat::Window* m_hWnd = nullptr;
    plat::Rect m_WindowRect, m_ClientRect;
    plat::Rect m_WindowClientRect;  // the client area in screen coordinates, with m_WindowRect
    plat::Rect m_TargetRect;
    uint32_t m_ClearColor = 0;
    int m_Switching = 0;
    std::vector<IRenderDeviceObject*> m_RenderObjects;
    CDirect3DSurface* m_UpdateTarget = nullptr;
};

// The one application, made on the first call; throws CExecException when it cannot be
// allocated.
CDirect3DApp* GetDirect3DApp();
// Null while there is none.
CDirect3DApp* FindDirect3DApp();
// Deletes it (releasing the device).
void DeleteDirect3DApp();

// Renders and presents at once when the application exists.
void RedrawNow();
// The surface copy of texture layers: up to 10 tries under SurfaceUpdateLock.
HRESULT UpdateSurfaceLocked(CDirect3DSurface* source, CDirect3DSurface* target);
