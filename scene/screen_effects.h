// The numbered screen effects and the spiral as the game-function commands run them
// (sub-commands 1001 and 989), through the script host.
#pragma once

#include "script/screen_effect_host.h"

// Operation 0: starts effect `number` (0-16; other numbers only make the set). An
// effect that still runs is stopped first, as operation 1 stops it. The effect then
// runs in the background on the task thread until it is stopped.
void StartScreenEffect(SCREEN_EFFECT_SLOT& slot, int number);
// Operation 1 (at once) or 2 (at the next stop point of the effect's steps, waiting for
// it; skip or Ctrl end the wait): the set is deleted, which ends the steps, then the
// effect, and sprite layer 6 is put back hidden, opaque, unscaled and unrotated. A
// document code thrown while operation 2 waits is passed on after that clean-up.
void StopScreenEffect(SCREEN_EFFECT_SLOT& slot, int op);
// The set, then the effect, deleted; nothing else is touched.
void DeleteScreenEffect(SCREEN_EFFECT_SLOT& slot);

// Sub-command 989: the spiral over sprite layer 0, played and waited for: op 0 twirls
// the screen pictures up to strength 180 in 24 frames, op 1 to 30 at once, op 2 from 30
// back to the pictures in 24 frames; other ops play nothing. Skip, Ctrl and Shift end
// it in its end state; a document code thrown meanwhile is passed on.
void PlaySpiral(int op);
