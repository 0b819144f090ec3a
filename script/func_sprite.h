// Command family 19: the scripts' hand on the picture. It makes the document's numbered
// sprite layers, loads pictures into them, runs raster operations between them, shows,
// moves and fades them, records keyframe commands into their animation lists and plays
// those lists through the document's animation ids.
//
// Sub-commands pop their arguments in this order (a script pushes them reversed):
//    0 n, width, height, priority, kind   make sprite layer n (kind 1 a texture sprite)
//    1 name, n        load a picture into n; its rectangle into system variables 42-45
//    2 n              fill n opaque black and show it
//    3 x, y, w, h, dst, sx, sy, src, whole    copy          4 ... src, key   colour-key copy
//    5 x, y, w, h, dst, sx, sy, src           alpha blend
//    6 x, y, w, h, n, colour, whole    fill    7 x, y, w, h, n    halve the colour
//    8 x, y, w, h, dst, sx, sy, src, level    cross-fade at the level's low byte
//    9 x, y, w, h, n, value            set the alpha
//   10 n show   11 n hide   12 n push visible   13 n, priority   14 n, x, y   15 n, alpha
//   16 n             start recording a command   17 n, steps   append it
//   18 n, v show part   19 n, count wait part   20 n, fx, fy, tx, ty move part
//   21 n, from, to alpha part   22 n, cx, cy, from, to rotation part (degrees)
//   23 n, cx, cy, fx, fy, tx, ty zoom part (percent)   24 n, rule, in, edge rule part
//   25 push a new animation id   26 id, n add n to it   27 id, wait play it   28 id remove
//
// Operations 3-9 redraw at once when their target is sprite layer 0. While a scene skip
// runs, 1 and 3 take their arguments and do nothing. A sprite layer or animation id that
// does not exist is never touched (the arguments are still taken); a missing source of a
// raster operation gives the operation no source, which then does nothing.
#pragma once

#include <cstdint>

#include "script/ifunc.h"

class CSpriteLayer;
struct ANIME_COMMAND;

class CFuncSprite : public IFunc {
public:
    void Execute(CScript* script) override;

private:
    void CreateLayer();
    void LoadPicture();
    void FillBlack();
    // Sub-commands 3-9.
    void Raster(int32_t sub);
    // The recording command of sprite n, or null.
    ANIME_COMMAND* Record(int32_t n);
    void RecordPart(int32_t sub);
    void PlayAnime();

    CSpriteLayer* Sprite(int32_t n);
    int32_t PopInt() { return PopValue().value; }
};
