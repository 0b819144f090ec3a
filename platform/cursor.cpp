/*
 * Wraps SDL colour cursors in handles and remembers which one is current. Without SDL video a
 * handle is still created, but it has no SDL cursor behind it. The remembered handle changes even
 * when nothing can be shown.
 */
#include "platform/cursor.h"

#include <SDL.h>

namespace plat {

struct Cursor {
    SDL_Cursor* sdl = nullptr;
};

namespace {
Cursor* g_current = nullptr;
}

Cursor* CreateCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    Cursor* cursor = new Cursor();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                                                  SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            // SDL builds the cursor from its own copy of the picture, so the surface can be freed
            // at once; the pixels stay the caller's.
            cursor->sdl = SDL_CreateColorCursor(surface, hotX, hotY);
            SDL_FreeSurface(surface);
        }
    }
    return cursor;
}

void DestroyCursor(Cursor* cursor) {
    if (!cursor) return;
    // The arrow takes over first, so that g_current does not keep a deleted handle.
    if (g_current == cursor) SetCursor(nullptr);
    if (cursor->sdl) SDL_FreeCursor(cursor->sdl);
    delete cursor;
}

Cursor* SetCursor(Cursor* cursor) {
    Cursor* previous = g_current;
    g_current = cursor;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (cursor && cursor->sdl)
            SDL_SetCursor(cursor->sdl);
        else if (SDL_Cursor* arrow = SDL_GetDefaultCursor())
            SDL_SetCursor(arrow);
    }
    return previous;
}

Cursor* GetCurrentCursor() { return g_current; }

}  // namespace plat
