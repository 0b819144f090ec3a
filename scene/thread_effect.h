// CThreadEffect: the base of the screen effects (snow, rasters, the alarm light, the
// spiral, random pictures and the others). An effect rides on one custom step of a
// sprite's animation list: the animation engine calls Start when the step begins,
// Update once per 15 ms frame and End when it ends, on the task thread inside the
// carrying sprite's lock, the task-list lock and RenderLock. Create runs first, on the
// main thread, before the step is queued; it makes the effect's own pictures, layers
// and sprites, which the effect owns and frees when it is deleted.
//
// The effects draw into the document's numbered sprite layers: 0 the picture on
// screen, 2 the background, 6 the staging layer. An effect whose layer is missing, or
// whose picture does not load, does nothing once that has been reported.
//
// The code that starts an effect deletes its animation set (which ends the step)
// before it deletes the effect, so no step is left pointing at a deleted effect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/anime_command.h"
#include "render/sprite_layer.h"
#include "render/user_anime.h"

class CThreadEffect : public IUserAnime {
public:
    ~CThreadEffect() override = default;

    // Does nothing in every effect.
    virtual void Notify() {}
    // Builds the effect's pictures, layers and sprites (main thread).
    virtual void Create() {}
    // The effect's own sprite that carries its steps; null unless the effect has one.
    virtual CSprite* GetSprite() { return nullptr; }
};

// Helpers of the effects.

// A memory sprite (kind 0) of that rectangle, transparent, registered unless the
// priority is -1: for the pictures that effects keep and draw from.
std::unique_ptr<CSpriteLayer> MakeMemorySprite(int x, int y, int width, int height, int priority);
// A texture sprite of that rectangle, transparent, registered unless the priority is -1:
// for what an effect shows. Textures are drawn after every memory sprite, so the
// effect shows over sprite layer 0 whichever kind the script gave that layer.
std::unique_ptr<CSpriteLayer> MakeTextureSprite(int x, int y, int width, int height, int priority);
// A picture of the document's layer archive in a new sprite of the kind (0 memory, 2
// texture) at (0, 0) with the priority; null after the loader's message when it does
// not load.
std::unique_ptr<CSpriteLayer> LoadEffectPicture(const std::string& name, int kind, int priority);
// Copies the whole screen (1280 × 720 from 0, 0), all four bytes of each pixel.
void CopyScreen(ILayer* target, ILayer* source);
// One command of `steps` frames that carries the effect (the custom part).
ANIME_COMMAND CustomStep(IUserAnime* effect, int steps);
// A loop marker back to the list's first command.
ANIME_COMMAND LoopToFirst();
// A stop point: a stop requested while the list plays ends it here.
ANIME_COMMAND StopPoint();
// Begins the sprite's own list at once, outside any animation set: the effect steps it
// itself. A waiting play follows the display-effect speed, read by the caller on the
// main thread.
void BeginOwnList(CSprite* sprite, bool waiting, int speed);
