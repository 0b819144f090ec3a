#include "platform/screensaver.h"

#include <SDL.h>

#include "platform/display_connection.h"

namespace plat {

bool IsScreenSaverEnabled() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void SetScreenSaverEnabled(bool enabled) {
    // Without a display there is no screen saver to change, and a request on the dead
    // connection would fault.
    if (DisplayLost()) return;
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

}  // namespace plat
