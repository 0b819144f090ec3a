/*
 * Lists a display's modes through SDL and decides from them, together with the name of the video
 * driver, whether a mode change is possible. Without SDL video the list is empty, the desktop mode
 * is all zeros and changes are refused.
 */
#include "platform/display_modes.h"

#include <SDL.h>

#include <cstring>

namespace plat {
namespace {

int DisplayIndex(const Window* window) {
    int index = window && window->Sdl() ? SDL_GetWindowDisplayIndex(window->Sdl()) : 0;
    return index < 0 ? 0 : index;
}

DisplayMode FromSdl(const SDL_DisplayMode& m) {
    return {m.w, m.h, static_cast<int>(SDL_BYTESPERPIXEL(m.format)) * 8, m.refresh_rate};
}

}  // namespace

std::vector<DisplayMode> ListDisplayModes(const Window* window) {
    std::vector<DisplayMode> modes;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return modes;
    int index = DisplayIndex(window);
    int count = SDL_GetNumDisplayModes(index);
    // SDL reports failure as a negative count, which leaves the list empty. A mode that cannot be
    // read is skipped, so positions in the result need not match SDL's mode numbers.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(index, i, &m) == 0) modes.push_back(FromSdl(m));
    }
    return modes;
}

DisplayMode DesktopDisplayMode(const Window* window) {
    SDL_DisplayMode m{};
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(DisplayIndex(window), &m) != 0) return {};
    return FromSdl(m);
}

bool CanChangeDisplayMode(const Window* window) {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver) return false;
    bool changes = std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "kmsdrm") == 0 ||
                   std::strcmp(driver, "windows") == 0 || std::strcmp(driver, "cocoa") == 0;
    if (!changes) return false;
    std::vector<DisplayMode> modes = ListDisplayModes(window);
    // Sizes alone count: 1920 × 1080 at 60 and at 144 Hz is still one size and gives false. An
    // empty list never enters the loop, so front() is not reached.
    for (const DisplayMode& m : modes)
        if (m.width != modes.front().width || m.height != modes.front().height) return true;
    return false;
}

}  // namespace plat
