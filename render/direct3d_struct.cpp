/*
 * Lists what an adapter can do by asking Direct3D about one combination after another and keeping
 * those that pass. EnumerateDevices tries each device type and hands it to EnumerateCombos, which
 * crosses adapter formats, back buffer formats and windowed or full-screen use, then has the Build
 * methods fill in the lists of each surviving combination. The minimum and requirement fields of
 * Direct3DStruct steer the filtering, so they must be set before enumeration starts. The format
 * helpers at the top turn formats into the bit counts those minimums are compared with.
 */
#include "render/direct3d_struct.h"

#include <new>

#include "render/d3d_holders.h"

// Where channels differ in width the narrowest one counts: R5G6B5 gives 5 despite its 6 green
// bits, and R3G3B2 gives 2.
int ColorChannelBits(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 8;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return 5;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: return 4;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2: return 2;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10: return 10;
    default: return 0;
    }
}

// X formats fall to the default, because their spare bits hold no alpha: X8R8G8B8 gives 0 where
// A8R8G8B8 gives 8.
int AlphaChannelBits(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8R3G3B2: return 8;
    case D3DFMT_A1R5G5B5: return 1;
    case D3DFMT_A4R4G4B4: return 4;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10: return 2;
    default: return 0;
    }
}

int DepthBits(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D16: return 16;
    case D3DFMT_D15S1: return 15;
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4: return 24;
    case D3DFMT_D32: return 32;
    default: return 0;
    }
}

int StencilBits(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D15S1: return 1;
    case D3DFMT_D24S8: return 8;
    case D3DFMT_D24X4S4: return 4;
    default: return 0;
    }
}

HRESULT Direct3DStruct::EnumerateDevices(ADAPTER_INFO* adapter, const std::vector<D3DFORMAT>& adapterFormats) {
    CDirect3D holder;
    plat::gfx::Direct3D* d3d = holder.Get();
    if (!d3d) return E_FAIL;
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF}) {
        // The nothrow form returns null when memory runs out, which lets the failure leave as a
        // result code instead of an exception.
        std::unique_ptr<DEVICE_INFO> device(new (std::nothrow) DEVICE_INFO());
        if (!device) return E_OUTOFMEMORY;
        device->AdapterOrdinal = adapter->AdapterOrdinal;
        device->DeviceType = type;
        // A device type without capabilities on this adapter is passed over and does not fail the
        // enumeration.
        if (FAILED(d3d->GetDeviceCaps(adapter->AdapterOrdinal, type, &device->Caps))) continue;
        const HRESULT hr = EnumerateCombos(adapter, device.get(), adapterFormats);
        // Devices added in earlier rounds stay in the adapter's list when a later one fails.
        if (FAILED(hr)) return hr;
        // Keeps the rule that each device added here has at least one combination.
        if (device->Combos.empty()) continue;
        // The list holds pointers, so a record stays at its address when the vector grows, and the
        // raw pointers in DEVICE_SETTINGS can refer to it.
        adapter->Devices.push_back(std::move(device));
    }
    return S_OK;
}

HRESULT Direct3DStruct::EnumerateCombos(ADAPTER_INFO* adapter, DEVICE_INFO* device,
                                        const std::vector<D3DFORMAT>& adapterFormats) {
    static constexpr D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                                       D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
    CDirect3D holder;
    plat::gfx::Direct3D* d3d = holder.Get();
    if (!d3d) return E_FAIL;
    for (D3DFORMAT adapterFormat : adapterFormats) {
        for (D3DFORMAT backBufferFormat : kBackBufferFormats) {
            // With a minimum of 0 all six formats pass; with 8 only A8R8G8B8 is left.
            if (AlphaChannelBits(backBufferFormat) < MinAlphaChannelBits) continue;
            for (int32_t windowed = 0; windowed <= 1; ++windowed) {
                // If both requirement flags are set, neither round passes, no combination arises
                // and EnumerateDevices drops the device while still returning S_OK.
                if (!windowed && RequiresWindowed) continue;
                if (windowed && RequiresFullScreen) continue;
                if (FAILED(d3d->CheckDeviceType(adapter->AdapterOrdinal, device->DeviceType, adapterFormat,
                                                backBufferFormat, windowed)))
                    continue;
                std::unique_ptr<DEVICE_COMBO> combo(new (std::nothrow) DEVICE_COMBO());
                if (!combo) return E_OUTOFMEMORY;
                combo->AdapterOrdinal = adapter->AdapterOrdinal;
                combo->DeviceType = device->DeviceType;
                combo->AdapterFormat = adapterFormat;
                combo->BackBufferFormat = backBufferFormat;
                combo->Windowed = windowed;
                // Without a depth buffer the format list stays empty, and so does the conflict
                // list built from it.
                if (UsesDepthBuffer) {
                    BuildDepthStencilList(combo.get());
                    if (combo->DepthStencilFormats.empty()) continue;
                }
                BuildMultiSampleList(combo.get());
                if (combo->MultiSampleTypes.empty()) continue;
                // Must follow the depth and multisample lists, since it tests every pairing of the
                // two.
                BuildConflictList(combo.get());
                BuildVertexProcessingList(device, combo.get());
                BuildPresentIntervalList(device, combo.get());
                device->Combos.push_back(std::move(combo));
            }
        }
    }
    return S_OK;
}

void Direct3DStruct::BuildDepthStencilList(DEVICE_COMBO* combo) {
    static constexpr D3DFORMAT kCandidates[] = {D3DFMT_D16,   D3DFMT_D15S1,   D3DFMT_D24X8,
                                                D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
    CDirect3D holder;
    plat::gfx::Direct3D* d3d = holder.Get();
    // No error is reported here; the list stays empty and EnumerateCombos then skips the
    // combination.
    if (!d3d) return;
    for (D3DFORMAT format : kCandidates) {
        // With the default minimums of 24 and 0, D16 and D15S1 drop out and the other four go on
        // to the device checks. A stencil minimum of 8 would leave only D24S8.
        if (DepthBits(format) < MinDepthBits || StencilBits(format) < MinStencilBits) continue;
        if (FAILED(d3d->CheckDeviceFormat(combo->AdapterOrdinal, combo->DeviceType, combo->AdapterFormat,
                                          D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format)))
            continue;
        // A depth format the device offers may still not work with this back buffer format, so the
        // pair is checked separately.
        if (FAILED(d3d->CheckDepthStencilMatch(combo->AdapterOrdinal, combo->DeviceType, combo->AdapterFormat,
                                               combo->BackBufferFormat, format)))
            continue;
        combo->DepthStencilFormats.push_back(format);
    }
}

void Direct3DStruct::BuildMultiSampleList(DEVICE_COMBO* combo) {
    CDirect3D holder;
    plat::gfx::Direct3D* d3d = holder.Get();
    if (!d3d) return;
    // Covers the whole Direct3D 9 range: 0 is no multisampling, 1 the nonmaskable type, and 2 to
    // 16 are sample counts.
    for (uint32_t type = 0; type <= 16; ++type) {
        uint32_t quality = 0;
        if (FAILED(d3d->CheckDeviceMultiSampleType(combo->AdapterOrdinal, combo->DeviceType, combo->BackBufferFormat,
                                                   combo->Windowed, static_cast<D3DMULTISAMPLE_TYPE>(type), &quality)))
            continue;
        combo->MultiSampleTypes.push_back(static_cast<D3DMULTISAMPLE_TYPE>(type));
        // Pushed in step with the type, so one index serves both vectors. The value is a number of
        // levels, so usable qualities run from 0 to one less.
        combo->MultiSampleQualities.push_back(quality);
    }
}

// The multisample types were tested against the back buffer format only. Here each is tested
// against every depth format, and a failing pair is recorded without removing either half, since
// both may work in other pairings.
void Direct3DStruct::BuildConflictList(DEVICE_COMBO* combo) {
    CDirect3D holder;
    plat::gfx::Direct3D* d3d = holder.Get();
    if (!d3d) return;
    for (D3DFORMAT depth : combo->DepthStencilFormats)
        for (D3DMULTISAMPLE_TYPE type : combo->MultiSampleTypes)
            if (FAILED(d3d->CheckDeviceMultiSampleType(combo->AdapterOrdinal, combo->DeviceType, depth,
                                                       combo->Windowed, type, nullptr)))
                combo->Conflicts.push_back({depth, type});
}

// Pure and mixed processing are offered only together with hardware transform and lighting.
void Direct3DStruct::BuildVertexProcessingList(const DEVICE_INFO* device, DEVICE_COMBO* combo) {
    if (device->Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        combo->VertexProcessings.push_back(VP_HARDWARE);
        if (device->Caps.DevCaps & D3DDEVCAPS_PUREDEVICE) combo->VertexProcessings.push_back(VP_PURE_HARDWARE);
        if (UsesMixedVertexProcessing) combo->VertexProcessings.push_back(VP_MIXED);
    }
    // Added unconditionally, so the list is never empty.
    combo->VertexProcessings.push_back(VP_SOFTWARE);
}

void Direct3DStruct::BuildPresentIntervalList(const DEVICE_INFO* device, DEVICE_COMBO* combo) {
    static constexpr uint32_t kIntervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                              D3DPRESENT_INTERVAL_ONE,       D3DPRESENT_INTERVAL_TWO,
                                              D3DPRESENT_INTERVAL_THREE,     D3DPRESENT_INTERVAL_FOUR};
    for (uint32_t interval : kIntervals) {
        // Intervals of two to four refreshes are for full-screen use, so a windowed combination
        // can get only immediate, default and one.
        if (combo->Windowed && (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
                                interval == D3DPRESENT_INTERVAL_FOUR))
            continue;
        // The default interval is 0 and has no capability bit, so the mask test would always
        // reject it; it is let through untested.
        if (interval != D3DPRESENT_INTERVAL_DEFAULT && !(device->Caps.PresentationIntervals & interval)) continue;
        combo->PresentIntervals.push_back(interval);
    }
}
