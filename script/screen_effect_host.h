// The screen effects' slot as the game-function commands keep it (sub-commands 1001 and
// 989). The effects belong to the scene layer above the script engine
// (scene/screen_effects.h), which the commands reach through the script host.
#pragma once

class CSpriteAnime;
class CThreadEffect;

// The running numbered screen effect: the animation set that plays its steps (made by
// the first start and kept until a stop) and the effect itself. Both null while none
// has been started.
struct SCREEN_EFFECT_SLOT {
    CSpriteAnime* set = nullptr;
    CThreadEffect* effect = nullptr;
};
