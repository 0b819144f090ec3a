// Screen pictures: an event scene shown as one background picture with up to seven
// overlay pictures (expressions, effects, variations) laid over it.
//
// The table of overlays is process-wide and belongs to no save data (scripts set it
// again after a load). Composing draws the background and the shown overlays, in index
// order, into a full-screen sprite layer of the document; the composed picture comes on
// screen at once, by an alpha fade or by a rule transition. Everything here works on
// four of the document's numbered sprite layers, which the scripts create full screen:
// 0 the picture on screen, 2 the background, 3 the picture cache (each overlay is
// decoded into it before it is drawn) and 6 the staging layer (the composed picture
// while it fades in). A missing one is reported in the script-error format and its step
// is left out.
//
// Main thread only. The fades block until they end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/win_defs.h"

class CSpriteLayer;

// One overlay entry.
struct SCREEN_PICTURE {
    int32_t shown = 0;  // 1: drawn by the composition
    int32_t blend = 0;  // 0: drawn by the green key (0x00FF00 left out), else alpha-blended
    int32_t x = 0;      // top-left corner on the screen
    int32_t y = 0;
    std::string name;  // picture name in the layer archive
};

constexpr int kScreenPictureCount = 7;
constexpr int kScreenPictureWidth = 1280;
constexpr int kScreenPictureHeight = 720;

// The document's sprite layers that the screen pictures use.
enum : int32_t {
    kScreenLayer = 0,
    kBackgroundLayer = 2,
    kPictureCacheLayer = 3,
    kStagingLayer = 6,
};

// Index order is drawing order: entry 0 lies lowest, entry 6 on top.
extern std::array<SCREEN_PICTURE, kScreenPictureCount> ScreenPictures;

// Sprite layer 3, looked up anew on each use: a script may remove or replace it at any
// time. Null when there is none.
CSpriteLayer* PictureCacheSprite();

// Clears `rect`, then decodes picture `name` from the document's layer archive into the
// sprite's own layer at (0, 0). On success `rect` is the picture's rectangle (0, 0,
// width, height); otherwise it stays empty and the layer keeps what it held (the
// loader has shown what failed).
void LoadPictureIntoSprite(RECT& rect, const std::string& name, CSpriteLayer* sprite);
// Loads the background into sprite layer 2 and makes the whole screen area of that
// layer opaque. Nothing is redrawn.
void LoadBackgroundPicture(const std::string& name);
// Entry `index` (0-6; others do nothing) is shown with this blend at (0, 0). Its name
// is replaced unless the two are equal ignoring the case of their letters.
void SetScreenPicture(const std::string& name, int blend, int index);
// The same at (x, y).
void SetScreenPictureAt(const std::string& name, int blend, int index, int x, int y);
// Every entry hidden with blend 0; names and positions stay.
void ClearScreenPictures();
// Composes the w × h screen region at (sx, sy) into the target's layer at (dx, dy): the
// background copied whole, then each shown overlay at its position, cut at the edges of
// the region. Every caller composes the whole screen.
void ComposeScreenPictures(CSpriteLayer* target, int dx, int dy, int w, int h, int sx, int sy);
// Composes the whole screen into sprite layer 0 while the document's fade sprite covers
// the screen, else into sprite layer 6 for one of the fades below. Nothing is redrawn.
void RedrawScreenPictures();
// Brings sprite layer 6 on screen over `frames` animation frames by alpha, copies it
// into sprite layer 0 and hides it again. Skip, Ctrl and Shift end the fade at once in
// its end state. A document code thrown while it waits passes on, without the copy.
void FadeInScreenLayer(int frames);
// The same by rule transition `rule` (mask "%02u.bin") with a soft edge.
void RuleFadeInScreenLayer(int rule, int frames);
