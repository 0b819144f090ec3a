/*
 * Answers desktop size and colour depth questions through SDL for the display a window is on,
 * using display 0 when there is no window or SDL cannot place it. Without SDL video the answers
 * fall back to 1280 × 720 and 32 bits.
 */
#include "platform/display_info.h"

#include <SDL.h>

#include "platform/win_defs.h"

namespace plat {

namespace {

int DisplayIndexOf(const Window* window) {
    int index = window && window->Sdl() ? SDL_GetWindowDisplayIndex(window->Sdl()) : 0;
    return index < 0 ? 0 : index;
}

}  // namespace

Rect DesktopRect(const Window* window) {
    int index = DisplayIndexOf(window);
    SDL_Rect r{0, 0, 1280, 720};
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetDisplayBounds(index, &r);
    // Right and bottom are exclusive edges: a 1280-wide display starting at x = 1920 gives 1920
    // and 3200.
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

int DesktopBitsPerPixel(const Window* window) {
    SDL_DisplayMode mode{};
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(DisplayIndexOf(window), &mode) != 0) return 32;
    return SDL_BITSPERPIXEL(mode.format);
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return DesktopRect(Window::Main()).Width();
    case SM_CYSCREEN: return DesktopRect(Window::Main()).Height();
    case SM_CYMENU: return MenuBandHeight();
    default: return 0;
    }
}

}  // namespace plat
