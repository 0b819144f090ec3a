// Enumeration of the adapters, the choice of the window and full-screen settings, the
// target rectangle, the fitting of the logical screen into it and the present
// parameters built from the settings in use.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/config_accessors.h"
#include "frame/pelmor_view.h"
#include "platform/display_info.h"
#include "render/direct3d_app.h"
#include "render/direct3d_exception.h"

// Rebuilds the adapter list from nothing. An adapter's display modes are gathered and sorted
// before its devices are enumerated, since the formats found among the modes are handed to
// EnumerateDevices.
HRESULT CDirect3DApp::Enumerate() {
    static constexpr D3DFORMAT kAdapterFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5,
                                                    D3DFMT_A2R10G10B10};
    CDirect3D holder;
    plat::gfx::Direct3D* d3d = holder.Get();
    if (!d3d || !m_Settings) return E_FAIL;
    // The chosen settings hold plain pointers into this list. After the clearing they point at
    // nothing valid, so the settings must be chosen again before use.
    m_Settings->Adapters.clear();
    const uint32_t count = d3d->GetAdapterCount();
    for (uint32_t ordinal = 0; ordinal < count; ++ordinal) {
        // The non-throwing form turns a lack of memory into a result the caller can test.
        std::unique_ptr<ADAPTER_INFO> adapter(new (std::nothrow) ADAPTER_INFO());
        if (!adapter) return E_OUTOFMEMORY;
        adapter->AdapterOrdinal = ordinal;
        d3d->GetAdapterIdentifier(ordinal, 0, &adapter->Identifier);
        d3d->GetAdapterMonitorInfo(ordinal, &adapter->Monitor);
        std::vector<D3DFORMAT> adapterFormats;
        for (D3DFORMAT format : kAdapterFormats) {
            const uint32_t modes = d3d->GetAdapterModeCount(ordinal, format);
            for (uint32_t i = 0; i < modes; ++i) {
                D3DDISPLAYMODE mode;
                if (FAILED(d3d->EnumAdapterModes(ordinal, format, i, &mode))) continue;
                // Drops modes with too few bits per colour channel; a minimum of 8 would rule out
                // X1R5G5B5, for instance.
                if (ColorChannelBits(mode.Format) < m_Settings->MinColorChannelBits) continue;
                adapter->DisplayModes.push_back(mode);
                // Each format is noted once, and only if at least one of its modes was kept.
                if (std::find(adapterFormats.begin(), adapterFormats.end(), mode.Format) == adapterFormats.end())
                    adapterFormats.push_back(mode.Format);
            }
        }
        // Orders by width, height, format and then refresh rate, all rising.
        // FindFullScreenSettings relies on this: the last mode listed for a size and format is the
        // fastest one.
        std::stable_sort(adapter->DisplayModes.begin(), adapter->DisplayModes.end(),
                         [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
                             if (a.Width != b.Width) return a.Width < b.Width;
                             if (a.Height != b.Height) return a.Height < b.Height;
                             if (a.Format != b.Format) return a.Format < b.Format;
                             return a.RefreshRate < b.RefreshRate;
                         });
        const HRESULT hr = m_Settings->EnumerateDevices(adapter.get(), adapterFormats);
        if (FAILED(hr)) return hr;
        // An adapter without usable devices is left out, so a position in the list need not equal
        // the adapter's ordinal. Code that talks to Direct3D has to use AdapterOrdinal.
        if (!adapter->Devices.empty()) m_Settings->Adapters.push_back(std::move(adapter));
    }
    return S_OK;
}

// Both searches run whatever the outcome, because each fills its own settings and ToggleFullScreen
// later needs the full-screen ones. Windowed settings win when both are found.
HRESULT CDirect3DApp::ChooseSettings() {
    const bool fullScreen = FindFullScreenSettings();
    const bool windowed = FindWindowedSettings(false);
    if (windowed)
        m_Settings->FullScreenInUse = 0;
    else if (fullScreen)
        m_Settings->FullScreenInUse = 1;
    else
        return D3DAPPERR_NOCOMPATIBLEDEVICES;
    m_Settings->DisplayMode = m_Settings->InitialDisplayMode;
    return S_OK;
}

namespace {

// The multisample type at the configured position (none at 0, the last one beyond the
// list) with the highest quality level the device reported for it.
void ChooseMultiSample(const DEVICE_COMBO* combo, int index, DEVICE_SETTINGS* settings) {
    settings->MultiSampleType = D3DMULTISAMPLE_NONE;
    settings->MultiSampleQuality = 0;
    // Position 0 stands for no multisampling, so the list's own first entry cannot be picked by
    // it.
    if (combo->MultiSampleTypes.empty() || index <= 0) return;
    // With three types in the list, an index of 5 becomes 2, the last one.
    const size_t at = std::min(static_cast<size_t>(index), combo->MultiSampleTypes.size() - 1);
    settings->MultiSampleType = combo->MultiSampleTypes[at];
    const uint32_t levels = at < combo->MultiSampleQualities.size() ? combo->MultiSampleQualities[at] : 0;
    // Quality counts from 0, so 4 reported levels give 3 as the highest. No reported level gives
    // 0.
    settings->MultiSampleQuality = levels > 0 ? levels - 1 : 0;
}

// Takes the first entry of each list the combo offers, so the order made by the enumeration is the
// order of preference. The pointers are borrowed from the adapter list.
void FillSettings(const Direct3DStruct& s, ADAPTER_INFO* adapter, DEVICE_INFO* device, DEVICE_COMBO* combo,
                  DEVICE_SETTINGS* out) {
    out->Adapter = adapter;
    out->Device = device;
    out->Combo = combo;
    out->VertexProcessing = combo->VertexProcessings.empty() ? VP_SOFTWARE : combo->VertexProcessings.front();
    // Without a depth buffer, or without a format for one, the field stays unknown.
    out->DepthStencilFormat =
        s.UsesDepthBuffer && !combo->DepthStencilFormats.empty() ? combo->DepthStencilFormats.front() : D3DFMT_UNKNOWN;
    ChooseMultiSample(combo, s.MultiSampleIndex, out);
}

}  // namespace

// Looks for the best windowed combo and writes it to the windowed settings only on success. With
// referenceOnly set it serves CreateDevice as the fall-back search.
bool CDirect3DApp::FindWindowedSettings(bool referenceOnly) {
    CDirect3D holder;
    plat::gfx::Direct3D* d3d = holder.Get();
    if (!d3d || !m_Settings || m_Settings->Adapters.empty()) return false;
    D3DDISPLAYMODE desktop;
    // The desktop format is that of adapter 0, and combos of all adapters are compared with it.
    d3d->GetAdapterDisplayMode(0, &desktop);
    ADAPTER_INFO* bestAdapter = nullptr;
    DEVICE_INFO* bestDevice = nullptr;
    DEVICE_COMBO* bestCombo = nullptr;
    for (auto& adapter : m_Settings->Adapters) {
        for (auto& device : adapter->Devices) {
            if (referenceOnly && device->DeviceType != D3DDEVTYPE_REF) continue;
            for (auto& combo : device->Combos) {
                // A window shares the screen with the desktop, so the combo has to work in the
                // desktop's current format.
                if (!combo->Windowed || combo->AdapterFormat != desktop.Format) continue;
                const bool hal = combo->DeviceType == D3DDEVTYPE_HAL;
                const bool sameFormat = combo->BackBufferFormat == combo->AdapterFormat;
                // The first fitting combo is taken as a start. A hardware one replaces a
                // non-hardware one, and a hardware one whose back buffer matches the adapter
                // format ends the search at once. Among equal lesser candidates the earliest
                // stays.
                if (!bestCombo || (bestCombo->DeviceType != D3DDEVTYPE_HAL && hal) || (hal && sameFormat)) {
                    bestAdapter = adapter.get();
                    bestDevice = device.get();
                    bestCombo = combo.get();
                    if (hal && sameFormat) goto found;
                }
            }
        }
    }
    if (!bestCombo) return false;
found:
    DEVICE_SETTINGS& w = m_Settings->Windowed;
    FillSettings(*m_Settings, bestAdapter, bestDevice, bestCombo, &w);
    // A combo that lists no intervals gets the default one.
    w.PresentInterval = bestCombo->PresentIntervals.empty() ? D3DPRESENT_INTERVAL_DEFAULT
                                                             : bestCombo->PresentIntervals.front();
    return true;
}

// Takes the first full-screen hardware combo whose adapter and back buffer formats both equal the
// desktop's; no later combo is weighed against it.
bool CDirect3DApp::FindFullScreenSettings() {
    CDirect3D holder;
    plat::gfx::Direct3D* d3d = holder.Get();
    if (!d3d || !m_Settings || m_Settings->Adapters.empty()) return false;
    for (auto& adapter : m_Settings->Adapters) {
        D3DDISPLAYMODE desktop;
        // Asked per adapter, as each monitor can run its own format and rate.
        d3d->GetAdapterDisplayMode(adapter->AdapterOrdinal, &desktop);
        for (auto& device : adapter->Devices) {
            for (auto& combo : device->Combos) {
                if (combo->Windowed || device->DeviceType != D3DDEVTYPE_HAL) continue;
                if (combo->AdapterFormat != desktop.Format || combo->AdapterFormat != combo->BackBufferFormat) continue;
                // The mode of the logical size: the one at the desktop's rate, else the
                // last one listed.
                const ScreenSize logical = GetOriginalSize();
                D3DDISPLAYMODE chosen;
                bool atRate = false;
                // Example with modes of the logical size at 60, 75 and 85 Hz: a desktop at 75
                // gives 75, while a desktop at 100 matches none and leaves 85, the last in the
                // sorted list.
                for (const D3DDISPLAYMODE& mode : adapter->DisplayModes) {
                    if (mode.Format != combo->AdapterFormat || mode.Width != static_cast<uint32_t>(logical.width) ||
                        mode.Height != static_cast<uint32_t>(logical.height))
                        continue;
                    if (mode.RefreshRate == desktop.RefreshRate && !atRate) {
                        chosen = mode;
                        // Once the desktop's rate is found, later modes no longer replace it.
                        atRate = true;
                    } else if (!atRate) {
                        chosen = mode;
                    }
                }
                DEVICE_SETTINGS& f = m_Settings->FullScreen;
                FillSettings(*m_Settings, adapter.get(), device.get(), combo.get(), &f);
                f.DisplayMode = chosen;
                // Uses the same setting as Present: at 1 the device waits for the vertical blank,
                // otherwise it presents at once.
                f.PresentInterval = GetConfigInt(config_keys::kVSyncWait) == 1 ? D3DPRESENT_INTERVAL_ONE
                                                                               : D3DPRESENT_INTERVAL_IMMEDIATE;
                return true;
            }
        }
    }
    return false;
}

// Compares sizes only, so one matching mode of whatever format or rate is enough.
plat::Point CDirect3DApp::FindDisplayMode(int width, int height) {
    const ADAPTER_INFO* adapter = m_Settings ? m_Settings->FullScreen.Adapter : nullptr;
    if (!adapter) return {};
    for (const D3DDISPLAYMODE& mode : adapter->DisplayModes)
        if (mode.Width == static_cast<uint32_t>(width) && mode.Height == static_cast<uint32_t>(height))
            return {width, height};
    return {};
}

// Decides the area the picture may fill and then fits the logical screen into it. DisplayMode must
// be set before the call, and BuildPresentParameters relies on the results in modes 1 and 2.
void CDirect3DApp::ComputeTargetRect() {
    if (m_Settings->DisplayMode == 1) {
        const ScreenSize full = GetFullScreenSize();
        plat::Point size = FindDisplayMode(full.width, full.height);
        // If the configured full-screen size is not among the adapter's modes, the size of the
        // mode chosen with the settings takes its place.
        if (size.x == 0 && size.y == 0) {
            const D3DDISPLAYMODE& mode = m_Settings->FullScreen.DisplayMode;
            size = {static_cast<int>(mode.Width), static_cast<int>(mode.Height)};
        }
        m_TargetRect = {0, 0, size.x, size.y};
        // A size of 0 × 0 falls through to the monitor rectangle below.
        if (size.x != 0 || size.y != 0) {
            FitToDrawMode();
            return;
        }
    }
    plat::Rect window;
    // Without a view, or when its rectangle cannot be read, the remembered rectangle serves.
    if (CPelmorView* view = FindView(); !view || !view->GetWindowRect(&window)) window = m_WindowRect;
    // The middle of the window picks the monitor, so a window across two of them goes to the one
    // whose centre is nearer.
    m_TargetRect = GetNearestMonitorRect((window.left + window.right) / 2, (window.top + window.bottom) / 2);
    FitToDrawMode();
}

// Measures half the sum of the horizontal and vertical distances between centres. For the point
// (2400, 500), a monitor centred at (960, 540) scores 740 and one centred at (2880, 540) scores
// 260, so the second is taken.
plat::Rect CDirect3DApp::GetNearestMonitorRect(int x, int y) {
    if (!m_Settings || m_Settings->Adapters.empty()) return plat::DesktopRect(plat::Window::Main());
    const ADAPTER_INFO* nearest = m_Settings->Adapters.front().get();
    // Monitors scoring 10000 or more are passed over; if that is true of all, the first adapter's
    // is returned. On a tie the earlier one stays.
    int best = 10000;
    for (const auto& adapter : m_Settings->Adapters) {
        const plat::Rect& r = adapter->Monitor.rcMonitor;
        const int dx = std::abs((r.left + r.right) / 2 - x), dy = std::abs((r.top + r.bottom) / 2 - y);
        const int distance = (dx + dy) / 2;
        if (distance < best) {
            best = distance;
            nearest = adapter.get();
        }
    }
    return nearest->Monitor.rcMonitor;
}

// Sets the size of the drawn area from the target rectangle and the configured draw mode. The
// examples below put a logical 640 × 480 into a target of 1920 × 1080.
void CDirect3DApp::FitToDrawMode() {
    const int W = m_TargetRect.Width(), H = m_TargetRect.Height();
    const ScreenSize logical = GetOriginalSize();
    const int w0 = logical.width, h0 = logical.height;
    int width = w0, height = h0;
    switch (GetConfigInt(config_keys::kScreenFullDrawMode)) {
    case 1:
        // When either side already equals the logical one, the picture keeps its logical size.
        if (W == w0 || H == h0) break;
        width = W;
        height = static_cast<int>(static_cast<double>(W) / w0 * h0);
        // Full width would need 1440 rows, more than the 1080 there are, so the height decides
        // instead: 1080 rows and 1440 columns. The whole picture stays visible in its proportions.
        if (height > H) {
            height = H;
            width = static_cast<int>(static_cast<double>(H) / h0 * w0);
        }
        break;
    case 2:
        // Fills the width whatever the height becomes: 1920 × 1440 here, taller than the target.
        width = W;
        height = static_cast<int>(static_cast<double>(W) / w0 * h0);
        break;
    case 3:
        // Fills the height in the same way: 1440 × 1080 here. On a narrow target the width can
        // exceed it.
        width = static_cast<int>(static_cast<double>(H) / h0 * w0);
        height = H;
        break;
    case 4:
        // Stretches to the target and gives up the proportions.
        width = W;
        height = H;
        break;
    default: break;
    }
    m_DrawWidth = width;
    m_DrawHeight = height;
}

// Besides the parameters, this sets the offsets and scales of the screen mapping, so it has to run
// before a device is created or reset for a new mode. In modes 1 and 2 it needs the target
// rectangle and draw size from ComputeTargetRect.
void CDirect3DApp::BuildPresentParameters() {
    const DEVICE_SETTINGS& s = m_Settings->InUse();
    D3DPRESENT_PARAMETERS& p = m_PresentParameters;
    // Starting from the defaults keeps values of an earlier mode, or those written by OnResize,
    // from surviving.
    p = D3DPRESENT_PARAMETERS{};
    p.BackBufferCount = 1;
    // Mode 2 counts as windowed for Direct3D, since ChooseFullScreenMode leaves FullScreenInUse at
    // 0 for it.
    p.Windowed = m_Settings->FullScreenInUse ? 0 : 1;
    p.MultiSampleType = s.MultiSampleType;
    p.MultiSampleQuality = s.MultiSampleQuality;
    // Direct3D allows multisampling only with this swap effect. The old back buffer contents are
    // undefined after a present.
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = m_Settings->UsesDepthBuffer;
    p.hDeviceWindow = m_hWnd;
    p.BackBufferFormat = s.Combo ? s.Combo->BackBufferFormat : D3DFMT_X8R8G8B8;
    p.PresentationInterval = s.PresentInterval;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    if (m_Settings->UsesDepthBuffer) {
        // Depth values need not outlive a present, because DrawScene clears them at the start of
        // each frame.
        p.Flags |= D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
        p.AutoDepthStencilFormat = s.DepthStencilFormat;
    }
    const ScreenSize logical = GetOriginalSize();
    if (m_Settings->DisplayMode == 1 || m_Settings->DisplayMode == 2) {
        p.BackBufferWidth = static_cast<uint32_t>(std::max(0, m_TargetRect.Width()));
        p.BackBufferHeight = static_cast<uint32_t>(std::max(0, m_TargetRect.Height()));
        // Centres the drawn area. A width of 1440 in 1920 gives an offset of 240; a height of 1440
        // in 1080 gives -180, which SetViewport raises to 0 in these modes.
        m_OffsetX = (static_cast<int>(p.BackBufferWidth) - m_DrawWidth) / 2;
        m_OffsetY = (static_cast<int>(p.BackBufferHeight) - m_DrawHeight) / 2;
    } else {
        // A window starts with a back buffer of the logical size, drawn one to one; OnResize later
        // puts the client size in its place.
        p.BackBufferWidth = static_cast<uint32_t>(logical.width);
        p.BackBufferHeight = static_cast<uint32_t>(logical.height);
        m_OffsetX = m_OffsetY = 0;
        m_DrawWidth = logical.width;
        m_DrawHeight = logical.height;
    }
    // Zero leaves the rate to Direct3D, and is the value it demands for a windowed device.
    p.FullScreen_RefreshRateInHz = 0;
    // The scale leads from pixels to logical units: 640 over a drawn width of 1440 is about 0.444,
    // so pixel 720 of the drawn area is logical 320. The drawn width and height must not be 0
    // here.
    m_ScaleX = static_cast<float>(logical.width) / static_cast<float>(m_DrawWidth);
    m_ScaleY = static_cast<float>(logical.height) / static_cast<float>(m_DrawHeight);
}
