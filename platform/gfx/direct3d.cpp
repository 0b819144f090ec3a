/*
 * Answers which display modes, formats and device types can be used, and passes device creation on
 * to Device::Create. Direct3DCreate9 fills the object with the displays, the exclusive full-screen
 * ability and the reference-device switch, and the queries work from that snapshot;
 * GetAdapterDisplayMode alone lists the displays again. An adapter number is an index into that
 * list, and the checks answer D3DERR_INVALIDCALL when it is out of range. A surface format that
 * cannot be offered gives D3DERR_NOTAVAILABLE instead.
 */
#include "platform/gfx/direct3d.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/gfx/device.h"

namespace plat::gfx {

namespace {

bool IsBackBufferFormat(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; }

bool IsDepthFormat(D3DFORMAT f) {
    return f == D3DFMT_D16 || f == D3DFMT_D24X8 || f == D3DFMT_D24S8 || f == D3DFMT_D32;
}

// Text longer than the field is cut to size - 1 characters and still ends in a zero. Passing it
// through %s keeps a percent sign in a display's name from being read as a format.
void CopyText(char* out, size_t size, const std::string& text) {
    std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

bool IsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 ||
           format == D3DFMT_A2R10G10B10;
}

Direct3D* Direct3DCreate9(uint32_t sdkVersion) {
    (void)sdkVersion;
    const test_hooks::State hooks = test_hooks::Current();
    // Displays set by a test replace SDL's, so video need not be running for them.
    if (!hooks.displaysSet && !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    Direct3D* d3d = new (std::nothrow) Direct3D();
    if (!d3d) return nullptr;
    d3d->displays_ = EnumerateDisplays();
    d3d->exclusive_ = ExclusiveFullScreenAvailable();
    // Read once here, so a test has to ask for the reference device before it creates the factory.
    d3d->offerReference_ = hooks.offerReference;
    return d3d;
}

// The pointer leads into displays_, which does not change after creation, so it holds as long as
// the object does. An index past the end gives null, which callers turn into their own failure
// value.
const DisplayDesc* Direct3D::Adapter(uint32_t adapter) const {
    return adapter < displays_.size() ? &displays_[adapter] : nullptr;
}

bool Direct3D::DeviceTypeExists(D3DDEVTYPE type) const {
    return type == D3DDEVTYPE_HAL || (type == D3DDEVTYPE_REF && offerReference_);
}

uint32_t Direct3D::GetAdapterCount() { return static_cast<uint32_t>(displays_.size()); }

HRESULT Direct3D::GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9* identifier) {
    (void)flags;
    const DisplayDesc* d = Adapter(adapter);
    if (!d || !identifier) return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9{};
    CopyText(identifier->Driver, sizeof identifier->Driver, "vessrane CPU renderer");
    CopyText(identifier->Description, sizeof identifier->Description, d->name);
    // Adapter 0 becomes DISPLAY1. GetAdapterMonitorInfo builds the same name, so the two results
    // can be matched by it.
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "\\\\.\\DISPLAY%u", adapter + 1);
    return D3D_OK;
}

uint32_t Direct3D::GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) {
    const DisplayDesc* d = Adapter(adapter);
    if (!d) return 0;
    uint32_t n = 0;
    for (const D3DDISPLAYMODE& m : d->modes)
        if (m.Format == format) ++n;
    return n;
}

HRESULT Direct3D::EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t index, D3DDISPLAYMODE* mode) {
    const DisplayDesc* d = Adapter(adapter);
    if (!d || !mode) return D3DERR_INVALIDCALL;
    for (const D3DDISPLAYMODE& m : d->modes) {
        if (m.Format != format) continue;
        // The index counts only modes of the asked format. With 32-bit, 16-bit and 32-bit modes
        // listed, index 1 of the 32-bit format drops to 0 at the first, passes over the second and
        // returns the third.
        if (index-- == 0) {
            *mode = m;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
    // When fewer displays are listed now than at creation, the mode stored then is the answer.
    if (!Adapter(adapter) || !mode) return D3DERR_INVALIDCALL;
    // The mode may have changed since the adapters were listed (an exclusive full screen).
    const std::vector<DisplayDesc> now = EnumerateDisplays();
    *mode = adapter < now.size() ? now[adapter].desktop : displays_[adapter].desktop;
    return D3D_OK;
}

bool Direct3D::GetAdapterMonitorInfo(uint32_t adapter, MONITORINFOEXA* info) {
    const DisplayDesc* d = Adapter(adapter);
    if (!d || !info) return false;
    *info = MONITORINFOEXA{};
    info->rcMonitor = d->bounds;
    info->rcWork = d->usable;
    info->dwFlags = adapter == 0 ? 1u : 0u;  // MONITORINFOF_PRIMARY
    std::snprintf(info->szDevice, sizeof info->szDevice, "\\\\.\\DISPLAY%u", adapter + 1);
    return true;
}

// A window takes either 32-bit back buffer on any display format, so R5G6B5 with A8R8G8B8 passes
// when windowed. The same pair fails for full screen, which needs an X8R8G8B8 adapter format, at
// least one such mode and a driver that can switch modes.
HRESULT Direct3D::CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                  D3DFORMAT backBufferFormat, int32_t windowed) {
    const DisplayDesc* d = Adapter(adapter);
    if (!d || !DeviceTypeExists(type)) return D3DERR_INVALIDCALL;
    if (!IsDisplayFormat(adapterFormat) || !IsBackBufferFormat(backBufferFormat)) return D3DERR_NOTAVAILABLE;
    if (windowed) return D3D_OK;
    // An exclusive full screen shows the back buffer in the display's own 32-bit mode.
    if (!exclusive_ || adapterFormat != D3DFMT_X8R8G8B8 || GetAdapterModeCount(adapter, adapterFormat) == 0)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT format) {
    if (!Adapter(adapter) || !DeviceTypeExists(type) || !IsDisplayFormat(adapterFormat)) return D3DERR_INVALIDCALL;
    // The depth usage bit alone picks the list to check against; without it, every resource type
    // shares the back buffer formats.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return IsDepthFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    (void)resourceType;
    return IsBackBufferFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    if (!Adapter(adapter) || !DeviceTypeExists(type) || !IsDisplayFormat(adapterFormat)) return D3DERR_INVALIDCALL;
    return IsBackBufferFormat(renderTargetFormat) && IsDepthFormat(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                             int32_t windowed, D3DMULTISAMPLE_TYPE multiSample,
                                             uint32_t* qualityLevels) {
    (void)windowed;
    if (!Adapter(adapter) || !DeviceTypeExists(type)) return D3DERR_INVALIDCALL;
    // Point sampling of one sample per pixel is all the CPU device draws.
    if (multiSample != D3DMULTISAMPLE_NONE || !(IsBackBufferFormat(surfaceFormat) || IsDepthFormat(surfaceFormat)))
        return D3DERR_NOTAVAILABLE;
    // The count is optional for the caller. One level means that quality 0 is the only choice.
    if (qualityLevels) *qualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if (!Adapter(adapter) || !caps) return D3DERR_INVALIDCALL;
    if (!DeviceTypeExists(type)) return D3DERR_NOTAVAILABLE;
    *caps = D3DCAPS9{};
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps->TextureCaps = 0;
    caps->MaxTextureWidth = kMaxTextureSide;
    caps->MaxTextureHeight = kMaxTextureSide;
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, plat::Window* focusWindow, uint32_t behaviorFlags,
                               D3DPRESENT_PARAMETERS* parameters, Device** device) {
    // A call refused here leaves *device as it was, while a scripted failure further down leaves
    // it null.
    if (!device || !parameters || !Adapter(adapter) || !DeviceTypeExists(type)) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // The hooks are read at each creation, so a test can make one call fail and the next go
    // through. The default result 0 is not a failure.
    const test_hooks::State hooks = test_hooks::Current();
    const HRESULT scripted = type == D3DDEVTYPE_REF ? hooks.failRef : hooks.failHal;
    if (FAILED(scripted)) return scripted;
    return Device::Create(this, adapter, type, focusWindow, behaviorFlags, parameters, device);
}

}  // namespace plat::gfx
