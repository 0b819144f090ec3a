// The zoom flash of the game-function family (sub-command 1005): the picture on screen
// (sprite layer 0) is enlarged 1.2 times about its centre through the platform's
// half-tone stretch, shown for 20 ms, and the screen turns white at once. With v = 0
// the screen pictures are then composed again under the white, which fades away over
// 16 frames; with any other v the screen stays white for the script's next command.
//
// While "/Config/SceneSkip" is 1 only v = 0 does anything: the screen pictures are
// composed and brought on screen at once.
#pragma once

#include <cstdint>

void ZoomFlash(int32_t v);
