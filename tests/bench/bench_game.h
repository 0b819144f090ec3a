// The game the benchmarks that need one run over, started once for the whole run and
// stopped at its end: the screen effects' started game (effect_game.h) whose layer
// archive also holds a painted event picture with film grain and the sample game's coded
// sound-page, title, backlog and staff-roll pictures, and whose data archive holds the
// sound page's, the title's and the backlog's areas and two rule masks.
#pragma once

#include "tests/scene/effect_game.h"

// Null when the game does not start.
effect_test::EffectGame* BenchGame();
