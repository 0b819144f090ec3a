#include "platform/present_path.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <glob.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::strcmp(value, "0") != 0 && strcasecmp(value, "false") != 0;
}

// Mesa draws on a GPU only through a render node the process may open.
bool HasUsableRenderNode() {
    glob_t found{};
    bool usable = false;
    if (glob("/dev/dri/renderD*", 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc && !usable; ++i) usable = access(found.gl_pathv[i], R_OK | W_OK) == 0;
    globfree(&found);
    return usable;
}

// On X, GLX reaches the GPU only through DRI2 or DRI3; a server without either (Xvfb,
// most remote displays) gets Mesa's software rasteriser. Asked of the X library SDL
// loaded, so nothing here loads it.
bool X11ServerOffersDri(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(library, "XQueryExtension"));
    bool dri = true;
    if (query) {
        int opcode = 0, event = 0, error = 0;
        dri = query(info.info.x11.display, "DRI3", &opcode, &event, &error) ||
              query(info.info.x11.display, "DRI2", &opcode, &event, &error);
    }
    dlclose(library);
    return dri;
}

}  // namespace

bool HeadlessVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

PresentPath ChoosePresentPath(SDL_Window* window, const char** why) {
    const char* unused = nullptr;
    if (!why) why = &unused;
    // A renderer named by the player is used as named.
    if (const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER); named && *named) {
        *why = "the renderer named by SDL_RENDER_DRIVER";
        return std::strcmp(named, "software") == 0 ? PresentPath::kWindowSurface : PresentPath::kAccelerated;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (HeadlessVideo()) {
        *why = "no display";
        return PresentPath::kWindowSurface;
    }
    if (EnvironmentSet("LIBGL_ALWAYS_SOFTWARE")) {
        *why = "LIBGL_ALWAYS_SOFTWARE is set";
        return PresentPath::kWindowSurface;
    }
    if (!HasUsableRenderNode()) {
        *why = "no GPU render node";
        return PresentPath::kWindowSurface;
    }
    if (driver && std::strcmp(driver, "x11") == 0 && !X11ServerOffersDri(window)) {
        *why = "the X server offers no direct rendering";
        return PresentPath::kWindowSurface;
    }
    *why = "a GPU render node";
    return PresentPath::kAccelerated;
}

}  // namespace plat
