#include "platform/translate_event.h"

#include <SDL.h>

#include "platform/clock.h"
#include "platform/win_defs.h"

namespace plat {

void TranslateSdlEvent(const SDL_Event& e, std::deque<Message>& out) {
    Window* main = Window::Main();
    if (!main) return;
    uint32_t now = TickCount();
    auto emit = [&](uint32_t msg, uintptr_t w, intptr_t l) { out.push_back({main, msg, w, l, now}); };

    switch (e.type) {
    case SDL_QUIT:
        // The session asks the program to end (a signal, a logout): close as Windows
        // closes a window, which runs the normal exit.
        emit(WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: emit(WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case SDL_WINDOWEVENT_EXPOSED: InvalidateWindow(main); break;
        default: break;
        }
        break;
    default: break;
    }
}

}  // namespace plat
