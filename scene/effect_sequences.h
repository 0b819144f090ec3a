// The effect sequences, whole and one by one (the one-by-one forms for the tests and
// benchmarks); the game-function family reaches them through the script host.
#pragma once

#include "script/screen_effect_host.h"

class ILayer;

// Sub-command 1002: effect sequence `op` played and waited for (skip, Ctrl and Shift cut
// it short); `a`, `b` and `c` are the arguments it popped (op 0 its kind, op 3 from, to
// and steps). Sequence 2 first deletes the running screen effect of `effect`. A
// document code thrown meanwhile passes on after the sequence has put things back.
void PlayEffectSequence(SCREEN_EFFECT_SLOT& effect, int op, int a, int b, int c);

// Sequence 0: the opening text of that kind (0-2; other kinds play nothing).
void PlayOpeningText(int kind);
// Sequence 1: the screen switched off like an old television.
void PlaySwitchOffWipe();
// Sequence 2: sprite layer 6 spun once round and hidden.
void PlaySpin();
// Sequence 3: the screen pixelated in blocks growing (or shrinking) from `from` to `to`
// over `steps` passes of at least 15 ms, while the fade sprite darkens (or clears); at
// the end sprite layer 0 shows what sprite layer 6 held at the start. Blocks below 1
// pixel count as 1; no steps, no pass.
void PlayMosaic(int from, int to, int steps);
// Sequence 8: the opening text of kind 3 over event scene 67.
void PlayOpeningWithEv67();
// One pass of the mosaic: every block × block block of the screen (cut at the edges)
// of the target takes the mean colour of the source's block, opaque. Both locked.
void Pixelate(ILayer* target, ILayer* source, int block);
