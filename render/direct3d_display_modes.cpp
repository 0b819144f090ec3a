/*
 * Answers questions about display modes from the adapter record that the renderer's full-screen
 * settings point at. The list and size queries walk from the application to its settings to that
 * adapter on each call and keep no copy, so a newly chosen adapter shows at the next call. A
 * missing link on that path gives an empty list or a size of 0 by 0 instead of an error.
 */
#include "render/direct3d_display_modes.h"

#include "platform/display_modes.h"
#include "render/direct3d_app.h"
#include "render/direct3d_struct.h"

unsigned FormatBitsPerPixel(int format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10: return 32;
    case D3DFMT_R8G8B8: return 24;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4: return 16;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8: return 8;
    // A format outside the list counts 0 bits, and GetModes still lists such a mode instead of
    // dropping it.
    default: return 0;
    }
}

namespace {
const ADAPTER_INFO* FullScreenAdapter(CDirect3DApp* app) {
    Direct3DStruct* settings = app ? app->GetSettings() : nullptr;
    return settings ? settings->FullScreen.Adapter : nullptr;
}
}  // namespace

std::vector<DisplayModeInfo> CDirect3DDisplayModes::GetModes() {
    std::vector<DisplayModeInfo> modes;
    if (const ADAPTER_INFO* adapter = FullScreenAdapter(m_App))
        for (const D3DDISPLAYMODE& m : adapter->DisplayModes) modes.push_back({m.Width, m.Height, FormatBitsPerPixel(m.Format)});
    return modes;
}

// The monitor rectangle is the one stored in the adapter record; the system is not asked again
// here.
ScreenSize CDirect3DDisplayModes::GetDesktopSize() {
    const ADAPTER_INFO* adapter = FullScreenAdapter(m_App);
    if (!adapter) return {0, 0};
    return {adapter->Monitor.rcMonitor.Width(), adapter->Monitor.rcMonitor.Height()};
}

ScreenSize CDirect3DDisplayModes::GetSettingsModeSize() {
    Direct3DStruct* settings = m_App ? m_App->GetSettings() : nullptr;
    if (!settings || !settings->FullScreen.Adapter) return {0, 0};
    return {static_cast<int32_t>(settings->FullScreen.DisplayMode.Width), static_cast<int32_t>(settings->FullScreen.DisplayMode.Height)};
}

bool CDirect3DDisplayModes::CanChangeMode() { return plat::CanChangeDisplayMode(plat::Window::Main()); }
