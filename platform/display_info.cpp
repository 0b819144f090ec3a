#include "platform/display_info.h"

#include <SDL.h>

#include "platform/win_defs.h"

namespace plat {

Rect DesktopRect(const Window* window) {
    int index = 0;
    if (window && window->Sdl()) index = SDL_GetWindowDisplayIndex(window->Sdl());
    if (index < 0) index = 0;
    SDL_Rect r{0, 0, 1280, 720};
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetDisplayBounds(index, &r);
    return {r.x, r.y, r.x + r.w, r.y + r.h};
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
