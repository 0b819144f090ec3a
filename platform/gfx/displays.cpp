/*
 * Describes the displays and moves a window into and out of full screen, through SDL or through a
 * state that tests set. EnumerateDisplays and ExclusiveFullScreenAvailable look at the test state
 * first and turn to SDL only when no test displays are set. With test displays, exclusive full
 * screen is one flag and no window is touched; desktop full screen goes to SDL in both cases. The
 * test_hooks functions write the shared state under a lock, and Current hands out a copy of it.
 */
#include "platform/gfx/displays.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace plat::gfx {

namespace {

// Guards g_hooks. The mutex is not recursive, so a function has to let go of it before calling
// another one here that locks, as the inner blocks below do.
std::mutex g_hooksLock;
test_hooks::State g_hooks;
// With a test's displays, the exclusive state is only pretended.
std::atomic<bool> g_fakeExclusive{false};

bool DisplaysFromTest() {
    std::lock_guard<std::mutex> guard(g_hooksLock);
    return g_hooks.displaysSet;
}

// No driver name means that video is not initialised, which counts as headless too.
bool IsHeadlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

D3DDISPLAYMODE ModeOf(const SDL_DisplayMode& m) {
    D3DDISPLAYMODE mode;
    mode.Width = static_cast<uint32_t>(m.w);
    mode.Height = static_cast<uint32_t>(m.h);
    mode.RefreshRate = static_cast<uint32_t>(m.refresh_rate);
    mode.Format = FormatOfSdlPixels(m.format);
    return mode;
}

}  // namespace

// Formats are grouped by the bits of their channels, and channel order and alpha are dropped:
// ABGR8888 and RGB888 both give X8R8G8B8. SDL's RGB888 fills 32 bits per pixel; the packed 24-bit
// format is RGB24.
D3DFORMAT FormatOfSdlPixels(uint32_t sdlFormat) {
    switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_BGRA8888: return D3DFMT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
    case SDL_PIXELFORMAT_BGR565: return D3DFMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
    case SDL_PIXELFORMAT_BGR555: return D3DFMT_X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB2101010: return D3DFMT_A2R10G10B10;
    // A 24-bit desktop is shown through 32-bit pixels, as Windows does.
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24: return D3DFMT_X8R8G8B8;
    default: return D3DFMT_UNKNOWN;
    }
}

std::vector<DisplayDesc> EnumerateDisplays() {
    {
        std::lock_guard<std::mutex> guard(g_hooksLock);
        if (g_hooks.displaysSet) return g_hooks.displays;
    }
    std::vector<DisplayDesc> out;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        DisplayDesc d;
        if (const char* name = SDL_GetDisplayName(i)) d.name = name;
        SDL_Rect r{};
        // A display without readable bounds is left out, and those after it move down one adapter
        // number.
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        // SDL gives a position and a size, a Rect holds edges: x 1920 with width 1920 becomes left
        // 1920, right 3840.
        d.bounds = {r.x, r.y, r.x + r.w, r.y + r.h};
        // Starts as the full bounds, which stand if the usable area cannot be read.
        SDL_Rect u = r;
        SDL_GetDisplayUsableBounds(i, &u);
        d.usable = {u.x, u.y, u.x + u.w, u.y + u.h};
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(i, &desktop) == 0) d.desktop = ModeOf(desktop);
        const int modes = SDL_GetNumDisplayModes(i);
        for (int k = 0; k < modes; ++k) {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(i, k, &m) == 0) d.modes.push_back(ModeOf(m));
        }
        // A driver that lists no modes still offers the desktop's, so the adapter has a mode to
        // enumerate.
        if (d.modes.empty() && d.desktop.Width) d.modes.push_back(d.desktop);
        out.push_back(std::move(d));
    }
    return out;
}

bool ExclusiveFullScreenAvailable() {
    {
        std::lock_guard<std::mutex> guard(g_hooksLock);
        if (g_hooks.displaysSet) return g_hooks.exclusive;
    }
    return SDL_WasInit(SDL_INIT_VIDEO) && !IsHeadlessDriver();
}

bool SetDesktopFullScreen(plat::Window* window, bool on) {
    if (!window || !window->Sdl()) return true;
    return SDL_SetWindowFullscreen(window->Sdl(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool IsDesktopFullScreen(const plat::Window* window) {
    if (!window || !window->Sdl()) return false;
    // The desktop flag (0x1001) contains the plain full-screen bit (0x1), so the whole mask has to
    // be compared. Testing for a non-zero result would also accept an exclusive window.
    return (SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool EnterExclusiveFullScreen(plat::Window* window, const D3DDISPLAYMODE& mode) {
    if (!ExclusiveFullScreenAvailable()) return false;
    if (DisplaysFromTest()) {
        g_fakeExclusive = true;
        return true;
    }
    if (!window || !window->Sdl()) return true;
    SDL_Window* sdl = window->Sdl();
    // Already there (a reset after the window came back): nothing to change.
    SDL_DisplayMode current{};
    if (IsExclusiveFullScreen(window) && SDL_GetWindowDisplayMode(sdl, &current) == 0 &&
        current.w == static_cast<int>(mode.Width) && current.h == static_cast<int>(mode.Height))
        return true;
    SDL_DisplayMode wanted{};
    wanted.w = static_cast<int>(mode.Width);
    wanted.h = static_cast<int>(mode.Height);
    wanted.refresh_rate = static_cast<int>(mode.RefreshRate);
    SDL_DisplayMode closest{};
    // SDL answers a negative index on failure; the first display is used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(sdl));
    if (!SDL_GetClosestDisplayMode(display, &wanted, &closest)) return false;
    // SDL's closest mode may be larger than the one asked for, for example 1024x768 for 1000x700.
    // Only an exact size is accepted; the refresh rate may differ.
    if (closest.w != wanted.w || closest.h != wanted.h) return false;
    // The mode is set before the switch because SDL applies the window's stored mode when it goes
    // full screen.
    if (SDL_SetWindowDisplayMode(sdl, &closest) != 0) return false;
    return SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

void LeaveExclusiveFullScreen(plat::Window* window) {
    if (DisplaysFromTest()) {
        g_fakeExclusive = false;
        return;
    }
    // A window in desktop full screen stays as it is. The test also rules out a null window before
    // Sdl() is called.
    if (IsExclusiveFullScreen(window)) SDL_SetWindowFullscreen(window->Sdl(), 0);
}

bool IsExclusiveFullScreen(const plat::Window* window) {
    if (DisplaysFromTest()) return g_fakeExclusive;
    if (!window || !window->Sdl()) return false;
    return (SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN;
}

namespace test_hooks {

void SetDisplays(const std::vector<DisplayDesc>& displays, bool exclusive) {
    std::lock_guard<std::mutex> guard(g_hooksLock);
    g_hooks.displaysSet = true;
    g_hooks.displays = displays;
    g_hooks.exclusive = exclusive;
}

void OfferReferenceDevice(bool offer) {
    std::lock_guard<std::mutex> guard(g_hooksLock);
    g_hooks.offerReference = offer;
}

void FailCreateDevice(D3DDEVTYPE type, HRESULT result) {
    std::lock_guard<std::mutex> guard(g_hooksLock);
    (type == D3DDEVTYPE_REF ? g_hooks.failRef : g_hooks.failHal) = result;
}

void SetRasterStatus(bool available, bool inVBlank) {
    std::lock_guard<std::mutex> guard(g_hooksLock);
    g_hooks.rasterAvailable = available;
    g_hooks.inVBlank = inVBlank;
}

// Clears the scripted failures and raster status along with the displays. A factory made earlier
// keeps the displays it copied.
void Reset() {
    std::lock_guard<std::mutex> guard(g_hooksLock);
    g_hooks = State{};
    g_fakeExclusive = false;
}

State Current() {
    std::lock_guard<std::mutex> guard(g_hooksLock);
    return g_hooks;
}

}  // namespace test_hooks

}  // namespace plat::gfx
