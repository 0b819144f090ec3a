// CSpriteAnime: the periodic task that plays the animation lists of a set of sprites,
// one step per sprite every 15 ms on the task thread. The document hands out animation
// ids and owns the animations under them.
//
// Only the object the document registers stands here so far; its sprites, its playing
// and its waiting come with the animation engine.
#pragma once

#include "app/app_task.h"

class CSpriteAnime : public IAppTask {
public:
    ~CSpriteAnime() override = default;
    // Nothing to play yet.
    void Run() override {}
};
