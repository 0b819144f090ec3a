// The extras loop (the gallery, the scene replay and the music room, switched by their
// tab results), which the game-function family runs for its sub-commands 30-32 through
// the script host.
#pragma once

#include <cstdint>

// Runs the loop from mode 0 (gallery), 1 (scene replay) or 2 (music room) and answers
// the value to push. A document code thrown inside passes on.
int32_t RunExtrasLoop(int mode);
