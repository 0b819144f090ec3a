// The effect sequences one by one, for the tests and benchmarks; the game reaches them
// through PlayEffectSequence (script/presentation_host.h).
#pragma once

class ILayer;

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
