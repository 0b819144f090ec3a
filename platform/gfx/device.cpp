/*
 * Runs a Direct3D 9 style device on the CPU: it holds the surfaces and render state, draws sprites
 * into memory and hands the finished back buffer to the screen and the frame sink. Create and
 * Reset both go through ApplyPresentation, which builds the surfaces and restores the default
 * state. A frame then runs BeginScene, Clear and DrawSprite, EndScene, Present; drawing a sprite
 * outside a scene or presenting inside one is refused. One recursive lock guards the bound
 * surfaces and states, while the loss state is atomic because SDL's event callback changes it
 * without that lock.
 */
#include "platform/gfx/device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gfx/direct3d.h"
#include "platform/gfx/displays.h"
#include "platform/gfx/frame_sink.h"
#include "platform/gfx/raster.h"
#include "platform/screen.h"
#include "platform/sync.h"

namespace plat::gfx {

namespace {

// Surfaces and textures are 1 to the largest texture side wide and high.
bool ValidSize(uint32_t width, uint32_t height) {
    // The sizes are unsigned, so a negative number converted by a caller arrives as a huge one and
    // fails the upper limit.
    return width > 0 && height > 0 && width <= Direct3D::kMaxTextureSide && height <= Direct3D::kMaxTextureSide;
}

bool Is32BitColour(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; }

// Back buffers are kept in 32-bit pixels whatever their format says; a back buffer in
// the format of a 16-bit desktop (after a reset to the desktop's format) is shown the
// same way.
bool IsBackBufferFormat(D3DFORMAT f) {
    return Is32BitColour(f) || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5 ||
           f == D3DFMT_A2R10G10B10;
}

// Whether the device's window is still there. Only the main thread creates and destroys
// windows, and the other threads that draw are stopped before the main window goes, so
// they may take the window as alive.
bool WindowAlive(plat::Window* window) {
    if (!window) return false;
    return !plat::IsMainThread() || plat::Window::IsWindow(window);
}

// Replaces a held reference.
void Hold(Surface*& slot, Surface* surface) {
    // The new reference is taken before the old one is dropped: if both are the same surface and
    // the slot has its last reference, releasing first would destroy it. A null surface just
    // empties the slot.
    if (surface) surface->AddRef();
    if (slot) slot->Release();
    slot = surface;
}

// Reduces a stage's operation and two arguments to the one source the row code understands:
// texture, vertex colour or their product.
rows::PixelPipeline::Source StageSource(uint32_t op, uint32_t arg1, uint32_t arg2) {
    using Source = rows::PixelPipeline::Source;
    // Anything but the texture argument counts as the vertex colour, including CURRENT.
    auto fromArg = [](uint32_t arg) { return arg == D3DTA_TEXTURE ? Source::Texture : Source::Diffuse; };
    switch (op) {
    case D3DTOP_SELECTARG1: return fromArg(arg1);
    case D3DTOP_SELECTARG2: return fromArg(arg2);
    case D3DTOP_MODULATE:
        // Stage 0 has no previous stage: "current" is the vertex colour.
        if (fromArg(arg1) == fromArg(arg2)) return fromArg(arg1);
        // One argument is the texture and the other the vertex colour here; their order is dropped
        // because a product does not depend on it.
        return Source::Modulate;
    // DISABLE and operations not handled above let the vertex colour through.
    default: return Source::Diffuse;
    }
}

}  // namespace

// On success the caller gets the device and parameters holds the values really used, such as a
// filled-in size. On failure neither output is written. The parent, parameters and device pointers
// are used unchecked and must not be null.
HRESULT Device::Create(Direct3D* parent, uint32_t adapter, D3DDEVTYPE type, plat::Window* focusWindow,
                       uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters, Device** device) {
    (void)behaviorFlags;
    Device* d = new (std::nothrow) Device();
    if (!d) return E_OUTOFMEMORY;
    // Keeps the parent alive as long as the device, which asks it for capabilities; the destructor
    // gives the reference back.
    parent->AddRef();
    d->parent_ = parent;
    d->adapter_ = adapter;
    d->type_ = type;
    d->focusWindow_ = focusWindow;
    const HRESULT hr = d->ApplyPresentation(*parameters);
    if (FAILED(hr)) {
        // No event watch is registered yet, so watching_ is still false and the destructor skips
        // removing one.
        d->Release();
        return hr;
    }
    *parameters = d->parameters_;
    // The callback compares this number with the one in the event and so needs no access to the
    // window object. It stays 0 without an SDL window, and window events are then ignored.
    if (focusWindow && focusWindow->Sdl()) d->windowId_ = SDL_GetWindowID(focusWindow->Sdl());
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        // Registered last, since events may reach the callback on another thread at once and it
        // reads the fields set above.
        SDL_AddEventWatch(&Device::EventWatch, d);
        d->watching_ = true;
    }
    *device = d;
    return D3D_OK;
}

Device::~Device() {
    // The callback holds a raw pointer to this device, so it is removed before any member is torn
    // down.
    if (watching_) SDL_DelEventWatch(&Device::EventWatch, this);
    plat::Window* window = parameters_.hDeviceWindow ? parameters_.hDeviceWindow : focusWindow_;
    if (!parameters_.Windowed && WindowAlive(window)) LeaveExclusiveFullScreen(window);
    // Several slots may hold the same surface, as the render target and back buffer do after a
    // reset. Each slot owns its own reference, so each is released separately.
    Hold(renderTarget_, nullptr);
    Hold(depthStencil_, nullptr);
    Hold(backBuffer_, nullptr);
    Hold(autoDepth_, nullptr);
    if (parent_) parent_->Release();
}

// Works on a copy and on local surfaces until every step that can fail is past, so a failure
// leaves the old surfaces, state and parameters in place. Reset calls it under the lock; Create
// calls it before anyone else has the device.
HRESULT Device::ApplyPresentation(const D3DPRESENT_PARAMETERS& requested) {
    D3DPRESENT_PARAMETERS p = requested;
    plat::Window* window = p.hDeviceWindow ? p.hDeviceWindow : focusWindow_;
    // Only a windowed device may leave the format open; for full screen the unknown format fails
    // the next check.
    if (p.BackBufferFormat == D3DFMT_UNKNOWN && p.Windowed) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    // Counts 0 and 1 are both accepted and both give one back buffer.
    if (!IsBackBufferFormat(p.BackBufferFormat) || p.MultiSampleType != D3DMULTISAMPLE_NONE || p.BackBufferCount > 1)
        return D3DERR_INVALIDCALL;
    if (p.Windowed && (p.BackBufferWidth == 0 || p.BackBufferHeight == 0)) {
        // A windowed device takes the client area's size, as Direct3D does.
        const plat::Rect client = WindowAlive(window) ? window->ClientRect() : plat::Rect{};
        // Only a side left at 0 is filled in: a request for 640 × 0 over an 800 × 600 client area
        // becomes 640 × 600. An empty client area, or no window, gives 1, so that the size check
        // below still passes.
        if (p.BackBufferWidth == 0) p.BackBufferWidth = static_cast<uint32_t>(std::max(1, client.Width()));
        if (p.BackBufferHeight == 0) p.BackBufferHeight = static_cast<uint32_t>(std::max(1, client.Height()));
    }
    if (!ValidSize(p.BackBufferWidth, p.BackBufferHeight)) return D3DERR_INVALIDCALL;

    D3DSURFACE_DESC desc =
        SurfaceDesc(p.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, p.BackBufferWidth, p.BackBufferHeight);
    Surface* back = Surface::Create(desc, (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
    if (!back) return D3DERR_OUTOFVIDEOMEMORY;
    Surface* depth = nullptr;
    if (p.EnableAutoDepthStencil) {
        // The depth surface reuses the description, which keeps it the same size as the back
        // buffer.
        desc.Format = p.AutoDepthStencilFormat;
        desc.Usage = D3DUSAGE_DEPTHSTENCIL;
        depth = Surface::Create(desc, false);
        if (!depth) {
            back->Release();
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    }

    // The window's state follows: exclusive on the display mode of the back buffer's
    // size, or a normal window.
    if (!p.Windowed) {
        D3DDISPLAYMODE mode;
        mode.Width = p.BackBufferWidth;
        mode.Height = p.BackBufferHeight;
        mode.RefreshRate = p.FullScreen_RefreshRateInHz;
        // The display mode is asked for in 32-bit pixels whatever the back buffer's format,
        // matching how its pixels are kept.
        mode.Format = D3DFMT_X8R8G8B8;
        // Entering full screen is the last step that can fail, so no later error has to undo a
        // change of the display.
        if (!ExclusiveFullScreenAvailable() || !EnterExclusiveFullScreen(window, mode)) {
            back->Release();
            if (depth) depth->Release();
            return D3DERR_NOTAVAILABLE;
        }
    } else if (WindowAlive(window)) {
        // Runs on every windowed pass with a live window, not just when the device was exclusive
        // before.
        LeaveExclusiveFullScreen(window);
    }

    // Hold adds the slot's own reference; the Release calls that follow drop the one from
    // creation, leaving the slot as owner. A null depth also clears the previous automatic one.
    Hold(backBuffer_, back);
    Hold(autoDepth_, depth);
    back->Release();
    if (depth) depth->Release();
    // Must follow the replacement of backBuffer_ and autoDepth_. Any target or depth surface the
    // caller had bound is let go here.
    Hold(renderTarget_, backBuffer_);
    Hold(depthStencil_, autoDepth_);
    viewport_ = D3DVIEWPORT9{0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
    inScene_ = false;
    parameters_ = p;
    exclusive_ = !p.Windowed;
    // Comes after autoDepth_ is set, because the default for depth testing depends on it.
    ResetStates();
    return D3D_OK;
}

void Device::ResetStates() {
    // Zero is the wanted default for the switches not set below, so alpha test and alpha blending
    // start off.
    renderStates_.fill(0);
    renderStates_[D3DRS_ZENABLE] = autoDepth_ ? 1 : 0;
    renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    for (auto& stage : stageStates_) stage.fill(0);
    // By default colour is texture times vertex colour, while alpha comes from the texture alone.
    // A caller who wants to fade with the vertex alpha must change the alpha operation.
    stageStates_[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    stageStates_[0][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    stageStates_[0][D3DTSS_COLORARG2] = D3DTA_CURRENT;
    stageStates_[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    stageStates_[0][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    stageStates_[0][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Stage 1 is stored, but CurrentPipeline reads stage 0 alone.
    stageStates_[1][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    stageStates_[1][D3DTSS_ALPHAOP] = D3DTOP_DISABLE;
    samplerStates_.fill(0);
    samplerStates_[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    samplerStates_[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    samplerStates_[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
}

// Losing the window overrides any state. A renderer reset counts only when nothing was lost
// before, so it cannot make a device resettable while its window is still away.
void Device::MarkLost(Loss loss) {
    if (loss == Loss::CannotReset) {
        loss_ = Loss::CannotReset;
        return;
    }
    Loss expected = Loss::None;
    // Compare and exchange in one step, so a CannotReset set at the same moment by another thread
    // is not overwritten.
    loss_.compare_exchange_strong(expected, Loss::CanReset);
}

void Device::SimulateLoss(bool resettable) { MarkLost(resettable ? Loss::CanReset : Loss::CannotReset); }

// SDL calls this as events are added, perhaps on another thread. It does not take lock_, and
// touches just the atomics and the window number fixed at creation.
int Device::EventWatch(void* self, SDL_Event* event) {
    Device* d = static_cast<Device*>(self);
    switch (event->type) {
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: d->MarkLost(Loss::CanReset); break;
    case SDL_WINDOWEVENT: {
        if (d->windowId_ == 0 || d->windowId_ != event->window.windowID) break;
        // A windowed device does not lose itself to focus changes, but one already marked
        // CannotReset still has to see its window come back.
        if (!d->exclusive_ && d->loss_ != Loss::CannotReset) break;
        switch (event->window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST: d->MarkLost(Loss::CannotReset); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            Loss expected = Loss::CannotReset;
            // Moves CannotReset to CanReset and leaves the other states alone. Minimising an
            // exclusive window gives CannotReset, restoring it gives CanReset, and a successful
            // Reset gives None.
            d->loss_.compare_exchange_strong(expected, Loss::CanReset);
            break;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
    // SDL ignores what an event watch returns; the event stays in the queue either way.
    return 1;
}

// Reads one atomic without the lock, so polling it does not wait for a draw or a present on
// another thread.
HRESULT Device::TestCooperativeLevel() {
    switch (loss_.load()) {
    case Loss::None: return D3D_OK;
    case Loss::CannotReset: return D3DERR_DEVICELOST;
    default: return D3DERR_DEVICENOTRESET;
    }
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // With the window still away a reset is refused before anything is touched; the caller polls
    // TestCooperativeLevel until it reports not reset.
    if (loss_ == Loss::CannotReset) return D3DERR_DEVICELOST;
    if (inScene_) return D3DERR_INVALIDCALL;
    const HRESULT hr = ApplyPresentation(*parameters);
    if (FAILED(hr)) {
        // A failed reset leaves the device waiting for one that works.
        MarkLost(Loss::CanReset);
        return hr;
    }
    *parameters = parameters_;
    // Drawing and Present work again from here, with default states, so the caller must set its
    // own states anew.
    loss_ = Loss::None;
    return D3D_OK;
}

HRESULT Device::Present(const plat::Rect* source, const plat::Rect* dest, plat::Window* overrideWindow,
                        const void* dirtyRegion) {
    if (source || dest || dirtyRegion) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Both kinds of loss give the same result here; TestCooperativeLevel tells whether a reset can
    // be tried.
    if (loss_ != Loss::None) return D3DERR_DEVICELOST;
    if (inScene_ || !backBuffer_) return D3DERR_INVALIDCALL;
    // The override window wins, then the one from the parameters, then the focus window.
    plat::Window* window = overrideWindow ? overrideWindow : parameters_.hDeviceWindow ? parameters_.hDeviceWindow
                                                                                       : focusWindow_;
    const int w = backBuffer_->Width(), h = backBuffer_->Height();
    // Without a usable window the frame is published at its own size.
    plat::Rect client{0, 0, w, h};
    if (WindowAlive(window) && window->Sdl()) client = window->ClientRect();
    // The row length is w * 4 bytes because pixels are 32-bit and rows follow each other without
    // gaps. The lock is held throughout, so no draw through the device changes the pixels
    // meanwhile.
    if (plat::Screen* screen = plat::Screen::Get()) screen->PublishFrame(backBuffer_->Pixels(), w, h, w * 4, client);
    frame_sink::Keep(backBuffer_->Pixels(), w, h, w * 4, client);
    return D3D_OK;
}

HRESULT Device::GetRasterStatus(uint32_t swapChain, D3DRASTER_STATUS* status) {
    if (swapChain != 0 || !status) return D3DERR_INVALIDCALL;
    // Takes one copy of the test settings so that both fields checked below come from the same
    // moment.
    const test_hooks::State hooks = test_hooks::Current();
    // The device has no raster of its own to report.
    if (!hooks.rasterAvailable) return D3DERR_INVALIDCALL;
    status->InVBlank = hooks.inVBlank ? 1 : 0;
    status->ScanLine = 0;
    return D3D_OK;
}

HRESULT Device::SetDialogBoxMode(bool enable) {
    (void)enable;
    return D3D_OK;
}

// Needs no lock: the parent, adapter and type are set once in Create.
HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) { return parent_->GetDeviceCaps(adapter_, type_, caps); }

HRESULT Device::GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE type, Surface** surface) {
    if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO || !surface) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!backBuffer_) return D3DERR_INVALIDCALL;
    // The reference is added under the lock, since a Reset on another thread could otherwise free
    // the surface before the caller has it. The caller must release it.
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(uint32_t index, Surface** surface) {
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!renderTarget_) return D3DERR_NOTFOUND;
    renderTarget_->AddRef();
    *surface = renderTarget_;
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(uint32_t index, Surface* surface) {
    // Null is refused, unlike for the depth surface: there is no way to unbind the render target.
    if (index != 0 || !surface || !(surface->Desc().Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Hold(renderTarget_, surface);
    // As in Direct3D, a new render target brings a viewport of its whole size.
    viewport_ = D3DVIEWPORT9{0, 0, static_cast<uint32_t>(surface->Width()), static_cast<uint32_t>(surface->Height()),
                             0.0f, 1.0f};
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(Surface** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!depthStencil_) return D3DERR_NOTFOUND;
    depthStencil_->AddRef();
    *surface = depthStencil_;
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(Surface* surface) {
    // Null is allowed and takes the depth surface off; a Clear that names depth or stencil then
    // fails.
    if (surface && !(surface->Desc().Usage & D3DUSAGE_DEPTHSTENCIL)) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Hold(depthStencil_, surface);
    return D3D_OK;
}

HRESULT Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                              D3DPOOL pool, Texture** texture, void* sharedHandle) {
    // Levels 0 and 1 both pass and give the same texture, as the count is not handed on. No lock
    // is needed because device state is not touched.
    if (!texture || sharedHandle || levels > 1 || !Is32BitColour(format) || !ValidSize(width, height))
        return D3DERR_INVALIDCALL;
    *texture = Texture::Create(width, height, usage, format, pool);
    if (!*texture) return pool == D3DPOOL_DEFAULT ? D3DERR_OUTOFVIDEOMEMORY : E_OUTOFMEMORY;
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   uint32_t quality, bool lockable, Surface** surface, void* sharedHandle) {
    if (!surface || sharedHandle || !Is32BitColour(format) || multiSample != D3DMULTISAMPLE_NONE || quality != 0 ||
        !ValidSize(width, height))
        return D3DERR_INVALIDCALL;
    *surface = Surface::Create(SurfaceDesc(format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, width, height), lockable);
    // The output has already been written, so on failure the caller finds null there.
    return *surface ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

HRESULT Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample, uint32_t quality, bool discard,
                                          Surface** surface, void* sharedHandle) {
    (void)discard;
    if (!surface || sharedHandle || multiSample != D3DMULTISAMPLE_NONE || quality != 0 || !ValidSize(width, height))
        return D3DERR_INVALIDCALL;
    if (format != D3DFMT_D16 && format != D3DFMT_D24X8 && format != D3DFMT_D24S8 && format != D3DFMT_D32)
        return D3DERR_INVALIDCALL;
    *surface = Surface::Create(SurfaceDesc(format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, width, height), false);
    return *surface ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

HRESULT Device::UpdateSurface(Surface* source, const plat::Rect* sourceRect, Surface* dest,
                              const plat::Point* destPoint) {
    // Copying a surface onto itself is refused, which also keeps the memcpy below from working on
    // overlapping rows.
    if (!source || !dest || !source->HasPixels() || !dest->HasPixels() || source == dest) return D3DERR_INVALIDCALL;
    const plat::Rect r = sourceRect ? *sourceRect : plat::Rect{0, 0, source->Width(), source->Height()};
    const plat::Point at = destPoint ? *destPoint : plat::Point{};
    // Nothing is clipped: a rectangle that does not fit wholly is refused. A 64-wide copy to x =
    // 50 of a 100-wide surface ends at 114 and fails.
    if (r.left < 0 || r.top < 0 || r.right > source->Width() || r.bottom > source->Height() || r.Width() <= 0 ||
        r.Height() <= 0 || at.x < 0 || at.y < 0 || at.x + r.Width() > dest->Width() ||
        at.y + r.Height() > dest->Height())
        return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Copies row by row because the two surfaces may differ in width. Pixel offsets count whole
    // pixels; only the length is in bytes, hence the factor 4.
    for (int y = 0; y < r.Height(); ++y)
        std::memcpy(dest->Pixels() + static_cast<size_t>(at.y + y) * dest->Width() + at.x,
                    source->Pixels() + static_cast<size_t>(r.top + y) * source->Width() + r.left,
                    static_cast<size_t>(r.Width()) * 4);
    return D3D_OK;
}

HRESULT Device::Clear(uint32_t count, const plat::Rect* rects, uint32_t flags, uint32_t colour, float z,
                      uint32_t stencil) {
    (void)z, (void)stencil;
    if (count > 0 && !rects) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!renderTarget_) return D3DERR_INVALIDCALL;
    // Checked before the colour part, so a refused call leaves the target unchanged.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
    // Depth and stencil have no effect beyond the check above, and a lost device reports success
    // without drawing.
    if (!(flags & D3DCLEAR_TARGET) || loss_ != Loss::None) return D3D_OK;
    const plat::Rect view{static_cast<int>(viewport_.X), static_cast<int>(viewport_.Y),
                          static_cast<int>(viewport_.X + viewport_.Width), static_cast<int>(viewport_.Y + viewport_.Height)};
    if (count == 0) {
        raster::Fill(*renderTarget_, view, colour);
        return D3D_OK;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const plat::Rect& r = rects[i];
        // Intersects the rectangle with the viewport: with a view from 0 to 640, one from -10 to
        // 50 is filled from 0 to 50. A rectangle wholly outside reaches Fill with its right edge
        // at or before its left, or its bottom at or above its top.
        raster::Fill(*renderTarget_,
                     {std::max(r.left, view.left), std::max(r.top, view.top), std::min(r.right, view.right),
                      std::min(r.bottom, view.bottom)},
                     colour);
    }
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Scenes do not nest. A lost device may still open one, so a frame loop can run through to
    // Present and learn of the loss there.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    // The bound is the array's 256 entries, not the named states: any number below it is stored,
    // and values are not checked.
    if (state >= renderStates_.size()) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) {
    if (state >= renderStates_.size() || !value) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    if (stage >= stageStates_.size() || type >= stageStates_[0].size()) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    stageStates_[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    // There is one sampler; its values are stored, but CurrentPipeline does not read them.
    if (sampler != 0 || type >= samplerStates_.size()) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    samplerStates_[type] = value;
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!renderTarget_) return D3DERR_INVALIDCALL;
    // Added in 64 bits because 32 would wrap: X = 0xFFFFFFFF with Width 2 would come out as 1 and
    // pass the check.
    const uint64_t right = uint64_t{viewport->X} + viewport->Width, bottom = uint64_t{viewport->Y} + viewport->Height;
    if (right > static_cast<uint64_t>(renderTarget_->Width()) || bottom > static_cast<uint64_t>(renderTarget_->Height()))
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    *viewport = viewport_;
    return D3D_OK;
}

// Gathers the state into one value for a single draw, so later state changes do not affect it. The
// caller must hold lock_, as DrawSprite does.
rows::PixelPipeline Device::CurrentPipeline(uint32_t colour) const {
    rows::PixelPipeline p;
    const auto& s0 = stageStates_[0];
    p.colour = StageSource(s0[D3DTSS_COLOROP], s0[D3DTSS_COLORARG1], s0[D3DTSS_COLORARG2]);
    p.alpha = StageSource(s0[D3DTSS_ALPHAOP], s0[D3DTSS_ALPHAARG1], s0[D3DTSS_ALPHAARG2]);
    p.diffuse = colour;
    p.alphaTest = renderStates_[D3DRS_ALPHATESTENABLE] != 0;
    p.alphaFunc = renderStates_[D3DRS_ALPHAFUNC];
    // The alpha compared against is 8 bits wide, so higher bits are cut off: 0x180 acts as 0x80.
    p.alphaRef = renderStates_[D3DRS_ALPHAREF] & 0xFF;
    p.blend = renderStates_[D3DRS_ALPHABLENDENABLE] != 0;
    p.srcBlend = renderStates_[D3DRS_SRCBLEND];
    p.destBlend = renderStates_[D3DRS_DESTBLEND];
    // Sampling is always at points: the renderer's fixed state asks for nothing else.
    return p;
}

HRESULT Device::DrawSprite(Texture* texture, const plat::Rect& source, const D3DXMATRIX& transform, uint32_t colour) {
    if (!texture) return D3DERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Checked before the loss, so a call outside a scene is an error even on a lost device.
    if (!inScene_ || !renderTarget_) return D3DERR_INVALIDCALL;
    if (loss_ != Loss::None) return D3D_OK;  // a lost device draws nothing, without complaint
    // The viewport, turned from position and size into edges, limits where pixels may land; it
    // does not move or scale the sprite, whose placement comes from the transform.
    const plat::Rect clip{static_cast<int>(viewport_.X), static_cast<int>(viewport_.Y),
                          static_cast<int>(viewport_.X + viewport_.Width), static_cast<int>(viewport_.Y + viewport_.Height)};
    raster::DrawQuad(*renderTarget_, clip, *texture->Level0(), source, transform, CurrentPipeline(colour));
    return D3D_OK;
}

}  // namespace plat::gfx
