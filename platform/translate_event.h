// Turns SDL's events into the Win32-numbered messages of the game's window code.
#pragma once

#include <deque>

#include "platform/window.h"

union SDL_Event;

namespace plat {

// Appends the messages that the event stands for (none, one or several).
void TranslateSdlEvent(const SDL_Event& event, std::deque<Message>& out);

}  // namespace plat
