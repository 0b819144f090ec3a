// The title screen, which the game-function family runs for its sub-command 110.
// Declared here for the family and defined with the screens.
#pragma once

#include <cstdint>

// Runs the title from page 0 (the main page) or 1 (the extras page) and answers its
// result: 1 start, 257-259 an extra. A document code thrown inside (a load, a continue,
// a confirmed quit) passes on.
int32_t RunTitleScreen(int32_t page);
