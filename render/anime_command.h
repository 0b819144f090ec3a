// One keyframe command of a sprite's animation list: the parts that run together for a
// number of 15 ms steps (their flags say which), loop markers and stop points.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

class CSprite;
class IUserAnime;

enum : uint32_t {
    ANIME_WAIT = 0x1,
    ANIME_SHOW = 0x2,
    ANIME_MOVE = 0x4,
    ANIME_ALPHA = 0x8,
    ANIME_RULE = 0x100,
    ANIME_ROTATE = 0x100000,
    ANIME_ZOOM = 0x200000,
    ANIME_CROSSFADE = 0x800000,
    ANIME_SCROLL = 0x1000000,
    ANIME_CUSTOM = 0x2000000,
    ANIME_LOOP = 0x10000000,
    ANIME_STOP = 0x20000000,
};

struct ANIME_COMMAND {
    uint32_t Flags = 0;
    int32_t StepCount = 1;  // values below 1 become 1 when the command is made
    int32_t WaitCount = 0;
    int32_t ShowValue = 0;
    int32_t MoveFromX = 0, MoveFromY = 0, MoveToX = 0, MoveToY = 0;
    uint8_t AlphaFrom = 0, AlphaTo = 0;
    int32_t RuleIn = 0;    // 1: the picture is revealed, 0: it is hidden
    int32_t HardEdge = 0;  // non-zero: hard edge
    int32_t RuleNumber = 0;
    std::vector<uint8_t> ExtraData;
    int32_t RotateFrom = 0, RotateTo = 0;
    float RotationCenterX = 0.0f, RotationCenterY = 0.0f;
    float ZoomFromX = 1.0f, ZoomFromY = 1.0f, ZoomToX = 1.0f, ZoomToY = 1.0f;
    float ScaleCenterX = 0.0f, ScaleCenterY = 0.0f;
    CSprite* CrossFadeSource = nullptr;
    uint8_t CrossFadeFrom = 0, CrossFadeTo = 0;
    plat::Rect CrossFadeRect;
    CSprite* ScrollSprite = nullptr;
    int32_t ScrollStep = 0;
    IUserAnime* UserAnime = nullptr;  // not owned
    int32_t LoopCount = 0;            // -1: jump back
    int32_t LoopTarget = 0;
};

// A fade of the sprite's alpha from `from` to `to` over `steps` steps that shows the
// sprite at its start (show 1) or hides it at its end (show 0).
inline ANIME_COMMAND AlphaFadeCommand(int steps, int show, uint8_t from, uint8_t to) {
    ANIME_COMMAND command;
    command.Flags = ANIME_SHOW | ANIME_ALPHA;
    command.StepCount = steps;
    command.ShowValue = show;
    command.AlphaFrom = from;
    command.AlphaTo = to;
    return command;
}
