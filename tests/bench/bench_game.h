// The game the benchmarks that need one run over, started when first asked for and
// stopped at the run's end: the screen effects' started game (effect_game.h) whose layer
// archive also holds a painted event picture with film grain and the sample game's coded
// sound-page, title, backlog and staff-roll pictures, and whose data archive holds the
// sound page's, the title's and the backlog's areas and two rule masks.
#pragma once

#include <functional>

#include "tests/scene/effect_game.h"

// The process has one window and one renderer, which benchmarks that need their own
// (this game, a page's own game, a renderer for another display) take in turn: the last
// holder lets go of its own first, then `make` makes the taker's. `letGo` then lets go of
// what was made, when the next taker comes or as the process ends; after a `make` that
// failed, at once. False when `make` failed.
bool TakeWindow(const std::function<bool()>& make, std::function<void()> letGo);

// Null when the game does not start. A game that another benchmark made let go of its
// window starts again.
effect_test::EffectGame* BenchGame();
