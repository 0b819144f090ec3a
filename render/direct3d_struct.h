// What every adapter and device type can do, listed once before the device exists, and
// the two sets of settings chosen from it: one for a window, one for an exclusive full
// screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/d3d_defs.h"

struct DEVICE_COMBO {
    uint32_t AdapterOrdinal = 0;
    int32_t Windowed = 0;
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    D3DFORMAT AdapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    std::vector<D3DFORMAT> DepthStencilFormats;
    std::vector<D3DMULTISAMPLE_TYPE> MultiSampleTypes;
    std::vector<uint32_t> MultiSampleQualities;  // quality levels reported per type
    struct CONFLICT {
        D3DFORMAT DepthStencilFormat;
        D3DMULTISAMPLE_TYPE MultiSampleType;
    };
    std::vector<CONFLICT> Conflicts;
    std::vector<int32_t> VertexProcessings;  // 0 software, 1 mixed, 2 hardware, 3 pure hardware
    std::vector<uint32_t> PresentIntervals;
};

struct DEVICE_INFO {
    uint32_t AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    D3DCAPS9 Caps;
    std::vector<std::unique_ptr<DEVICE_COMBO>> Combos;
};

struct ADAPTER_INFO {
    uint32_t AdapterOrdinal = 0;
    D3DADAPTER_IDENTIFIER9 Identifier;
    MONITORINFOEXA Monitor;
    std::vector<D3DDISPLAYMODE> DisplayModes;
    std::vector<std::unique_ptr<DEVICE_INFO>> Devices;
};

constexpr int32_t VP_SOFTWARE = 0, VP_MIXED = 1, VP_HARDWARE = 2, VP_PURE_HARDWARE = 3;

struct DEVICE_SETTINGS {
    ADAPTER_INFO* Adapter = nullptr;
    DEVICE_INFO* Device = nullptr;
    DEVICE_COMBO* Combo = nullptr;
    D3DDISPLAYMODE DisplayMode;
    D3DFORMAT DepthStencilFormat = D3DFMT_UNKNOWN;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    uint32_t MultiSampleQuality = 0;
    int32_t VertexProcessing = VP_SOFTWARE;
    uint32_t PresentInterval = 0;
};

// Bits per colour channel, alpha bits, depth and stencil bits of a format.
int ColorChannelBits(D3DFORMAT format);
int AlphaChannelBits(D3DFORMAT format);
int DepthBits(D3DFORMAT format);
int StencilBits(D3DFORMAT format);

class Direct3DStruct {
public:
    // Enumerates the device types of an adapter over its adapter formats; E_OUTOFMEMORY
    // when a record cannot be had.
    HRESULT EnumerateDevices(ADAPTER_INFO* adapter, const std::vector<D3DFORMAT>& adapterFormats);
    HRESULT EnumerateCombos(ADAPTER_INFO* adapter, DEVICE_INFO* device, const std::vector<D3DFORMAT>& adapterFormats);
    void BuildDepthStencilList(DEVICE_COMBO* combo);
    void BuildMultiSampleList(DEVICE_COMBO* combo);
    void BuildConflictList(DEVICE_COMBO* combo);
    void BuildVertexProcessingList(const DEVICE_INFO* device, DEVICE_COMBO* combo);
    void BuildPresentIntervalList(const DEVICE_INFO* device, DEVICE_COMBO* combo);

    int MinFullScreenWidth = 0;
    int MinFullScreenHeight = 0;
    int MinColorChannelBits = 5;
    int MinAlphaChannelBits = 0;
    int MinDepthBits = 24;
    int MinStencilBits = 0;
    int UsesDepthBuffer = 1;
    int UsesMixedVertexProcessing = 0;
    int RequiresWindowed = 0;
    int RequiresFullScreen = 0;
    int MultiSampleIndex = 0;
    int InitialDisplayMode = 0;
    DEVICE_SETTINGS Windowed;
    DEVICE_SETTINGS FullScreen;
    std::vector<std::unique_ptr<ADAPTER_INFO>> Adapters;
    int32_t FullScreenInUse = 1;
    int32_t DisplayMode = 0;  // 0 window, 1 exclusive full screen, 2 window over the whole screen

    const DEVICE_SETTINGS& InUse() const { return FullScreenInUse ? FullScreen : Windowed; }
    DEVICE_SETTINGS& InUse() { return FullScreenInUse ? FullScreen : Windowed; }
};
