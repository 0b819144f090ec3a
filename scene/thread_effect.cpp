/*
 * Builds the sprites and animation commands that screen effects are put together from. The makers
 * hand each sprite over as a unique_ptr, so it lives as long as the caller keeps it. The command
 * builders only fill in fields and queue nothing; a custom step holds a plain pointer, so its
 * effect has to outlive it.
 */
#include "scene/thread_effect.h"

#include "render/document_sprites.h"
#include "render/layer_factory.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"

std::unique_ptr<CSpriteLayer> MakeMemorySprite(int x, int y, int width, int height, int priority) {
    std::unique_ptr<CSpriteLayer> sprite(CreateSpriteLayer(0));
    sprite->Create(x, y, width, height, priority);
    return sprite;
}

std::unique_ptr<CSpriteLayer> MakeTextureSprite(int x, int y, int width, int height, int priority) {
    std::unique_ptr<CSpriteLayer> sprite(CreateSpriteLayer(2));
    sprite->Create(x, y, width, height, priority);
    return sprite;
}

std::unique_ptr<CSpriteLayer> LoadEffectPicture(const std::string& name, int kind, int priority) {
    CSpriteLayerFile* loader = GetDocumentLayerArchive();
    // Without a document archive the result is null and no loader runs, so callers have to test
    // it.
    if (!loader) return nullptr;
    return std::unique_ptr<CSpriteLayer>(loader->LoadSprite(name, nullptr, kind, priority, nullptr, 0, 0, 0));
}

void CopyScreen(ILayer* target, ILayer* source) {
    if (!target || !source) return;
    target->Copy(0, 0, kScreenPictureWidth, kScreenPictureHeight, source, 0, 0, 1);
}

ANIME_COMMAND CustomStep(IUserAnime* effect, int steps) {
    ANIME_COMMAND command;
    command.Flags = ANIME_CUSTOM;
    command.StepCount = steps;
    command.UserAnime = effect;
    return command;
}

ANIME_COMMAND LoopToFirst() {
    ANIME_COMMAND command;
    command.Flags = ANIME_LOOP;
    command.LoopCount = -1;
    command.LoopTarget = 0;
    return command;
}

ANIME_COMMAND StopPoint() {
    ANIME_COMMAND command;
    command.Flags = ANIME_STOP;
    return command;
}

void BeginOwnList(CSprite* sprite, bool waiting, int speed) {
    // A rule transition reads its mask from the task thread's archive set, which only
    // code under RenderLock uses.
    CCriticalSectionLock drawing(&RenderLock);
    // One lock spans both calls, so nothing else that takes RenderLock can find the list prepared
    // but not yet begun.
    sprite->PrepareAnimePlay(false, waiting, speed);
    sprite->BeginNextAnimeCommand(0);
}
