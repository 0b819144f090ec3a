// The device's factory in the shape of IDirect3D9: the adapters (one per display) with
// their modes, the capability checks that decide which settings can be used, and the
// creation of a device on a window.
//
// The one device type is the CPU device, listed as the hardware (HAL) device; it draws
// 32-bit back buffers of any size in a window, and in an exclusive full screen where the
// video driver can change the display's mode. A reference device is listed only when a
// test asks for one.
#pragma once

#include <vector>

#include "platform/gfx/d3d_defs.h"
#include "platform/gfx/displays.h"
#include "platform/gfx/gfx_object.h"

namespace plat::gfx {

class Device;

class Direct3D : public Object {
public:
    uint32_t GetAdapterCount();
    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9* identifier);
    uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format);
    HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t index, D3DDISPLAYMODE* mode);
    // The display's mode now.
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode);
    // The monitor of the adapter (GetMonitorInfoA on the adapter's monitor).
    bool GetAdapterMonitorInfo(uint32_t adapter, MONITORINFOEXA* info);
    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            int32_t windowed);
    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format);
    HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat);
    HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, int32_t windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, uint32_t* qualityLevels);
    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps);
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, plat::Window* focusWindow, uint32_t behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, Device** device);

    // The largest texture side the device makes.
    static constexpr uint32_t kMaxTextureSide = 8192;

private:
    friend Direct3D* Direct3DCreate9(uint32_t sdkVersion);
    Direct3D() = default;
    ~Direct3D() override = default;

    bool DeviceTypeExists(D3DDEVTYPE type) const;
    const DisplayDesc* Adapter(uint32_t adapter) const;

    std::vector<DisplayDesc> displays_;
    bool exclusive_ = false;
    bool offerReference_ = false;
};

// The factory, with the displays as they are now; null when video is not running.
Direct3D* Direct3DCreate9(uint32_t sdkVersion);

// Whether a format can be a display mode's (an adapter format).
bool IsDisplayFormat(D3DFORMAT format);

}  // namespace plat::gfx
