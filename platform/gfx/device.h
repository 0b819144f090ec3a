// The CPU device in the shape of IDirect3DDevice9: a back buffer in memory that sprites
// are drawn into, render targets that can be read back, managed textures, the fixed
// render state of a 2D pipeline, and presentation of the back buffer into the window
// (through plat::Screen, and into the frame sink while a test keeps frames).
//
// Loss: when SDL reports that its renderer was reset, the device counts as lost until it
// is reset, as a Direct3D device does; an exclusive full screen that loses its window
// (minimised) is lost and cannot be reset until the window comes back.
//
// Every call may come from any thread; the device serialises them.
#pragma once

#include <array>
#include <atomic>
#include <mutex>

#include "platform/gfx/blend_rows.h"
#include "platform/gfx/d3d_defs.h"
#include "platform/gfx/gfx_object.h"
#include "platform/gfx/surface.h"

union SDL_Event;

namespace plat::gfx {

class Direct3D;

class Device : public Object {
public:
    static HRESULT Create(Direct3D* parent, uint32_t adapter, D3DDEVTYPE type, plat::Window* focusWindow,
                          uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters, Device** device);

    // D3D_OK, D3DERR_DEVICELOST (lost, cannot be reset yet) or D3DERR_DEVICENOTRESET.
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
    // Only null arguments are supported: the whole back buffer into the whole client area.
    HRESULT Present(const plat::Rect* source, const plat::Rect* dest, plat::Window* overrideWindow,
                    const void* dirtyRegion);
    HRESULT GetRasterStatus(uint32_t swapChain, D3DRASTER_STATUS* status);
    HRESULT SetDialogBoxMode(bool enable);
    HRESULT GetDeviceCaps(D3DCAPS9* caps);

    // The getters add a reference to what they give.
    HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE type, Surface** surface);
    HRESULT GetRenderTarget(uint32_t index, Surface** surface);
    HRESULT SetRenderTarget(uint32_t index, Surface* surface);
    HRESULT GetDepthStencilSurface(Surface** surface);
    HRESULT SetDepthStencilSurface(Surface* surface);
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, Texture** texture, void* sharedHandle);
    HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               uint32_t quality, bool lockable, Surface** surface, void* sharedHandle);
    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, uint32_t quality, bool discard,
                                      Surface** surface, void* sharedHandle);
    // Copies a rectangle of one surface to a point of another (whole source to the
    // origin with null arguments).
    HRESULT UpdateSurface(Surface* source, const plat::Rect* sourceRect, Surface* dest, const plat::Point* destPoint);

    // Clears the viewport (or the given rectangles inside it) of the render target.
    HRESULT Clear(uint32_t count, const plat::Rect* rects, uint32_t flags, uint32_t colour, float z, uint32_t stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value);
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);

    // Draws a textured quad with the current state (the sprite object's drawing).
    HRESULT DrawSprite(Texture* texture, const plat::Rect& source, const D3DXMATRIX& transform, uint32_t colour);

    // Tests: the device is lost now, as after a renderer reset (resettable) or while an
    // exclusive full screen has lost its window (not resettable).
    void SimulateLoss(bool resettable);

private:
    enum class Loss { None, CannotReset, CanReset };

    Device() = default;
    ~Device() override;

    HRESULT ApplyPresentation(const D3DPRESENT_PARAMETERS& parameters);
    void ResetStates();
    void MarkLost(Loss loss);
    static int EventWatch(void* self, SDL_Event* event);
    rows::PixelPipeline CurrentPipeline(uint32_t colour) const;

    std::recursive_mutex lock_;
    Direct3D* parent_ = nullptr;
    uint32_t adapter_ = 0;
    D3DDEVTYPE type_ = D3DDEVTYPE_HAL;
    plat::Window* focusWindow_ = nullptr;
    D3DPRESENT_PARAMETERS parameters_;
    Surface* backBuffer_ = nullptr;
    Surface* autoDepth_ = nullptr;
    Surface* renderTarget_ = nullptr;
    Surface* depthStencil_ = nullptr;
    D3DVIEWPORT9 viewport_;
    std::array<uint32_t, 256> renderStates_{};
    std::array<std::array<uint32_t, 32>, 2> stageStates_{};
    std::array<uint32_t, 16> samplerStates_{};
    bool inScene_ = false;
    bool watching_ = false;
    std::atomic<Loss> loss_{Loss::None};
    // What the event watch reads (it may run on any thread).
    uint32_t windowId_ = 0;
    std::atomic<bool> exclusive_{false};
};

}  // namespace plat::gfx
