// The extras loop of the game-function family: the gallery, the scene replay and the
// music room, run one after another as their tab results ask, over the music of the
// title and each screen's own background.
#include <cstdint>

#include "core/win_app.h"
#include "media/wave_manager.h"
#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"
#include "screens/cg_mode.h"
#include "screens/extras_loop.h"
#include "screens/music_mode.h"
#include "screens/scene_mode.h"
#include "script/func_music.h"

namespace {

constexpr const char* kExtrasMusic = "OP_inst_short.wav";
constexpr const char* kBackgrounds[] = {"cgmode_bg.akb", "scenemode_bg.akb", "musicmode_bg.akb"};

void StartExtrasMusic() {
    CFuncMusic music;
    if (music.IsPlaying(0)) return;
    IWaveManager* channel = music.GetChannel(0);
    if (!channel) return;
    channel->SetVolume(music.GetVolume(0));
    channel->PlayName(kExtrasMusic);
}

// The gallery's run; the value that decides the next mode.
int32_t RunGallery() {
    CurrentExtrasMode = 0;
    CCGMode gallery;
    if (!gallery.CreateParts()) {
        // The gallery cannot draw without its parts: reported, and left as by its back
        // button.
        App().MessageBox("CGモードの作成に失敗しました", MB_OK);
        return -1;
    }
    return gallery.Run().value;
}

// The scene replay's run: a scene's index, a tab's value or -1.
int32_t RunSceneReplay() {
    CHScMode scenes;
    if (!scenes.CreateParts()) {
        App().MessageBox("シーンモードの作成に失敗しました", MB_OK);
        return -1;
    }
    return scenes.Run().value;
}

}  // namespace

int32_t RunExtrasLoop(int mode) {
    CSpriteLayer* canvas = FindDocumentLayerOrShow(2);
    CSpriteLayer* background = FindDocumentLayerOrShow(1);
    CSpriteLayer* screen = FindDocumentLayerOrShow(0);
    if (!canvas || !background || !screen) return -1;
    for (;;) {
        StartExtrasMusic();
        if (CSpriteLayerFile* loader = GetDocumentLayerArchive()) {
            RECT rect{};
            loader->LoadSprite(kBackgrounds[mode], canvas, 0, -1, &rect, 0, 0, 0);
        }
        {
            CCriticalSectionLock lock(&RenderLock);
            background->Copy(0, 0, 1280, 720, canvas, 0, 0, 1);
            screen->Copy(0, 0, 1280, 720, canvas, 0, 0, 1);
        }
        if (mode == 0) {
            const int32_t result = RunGallery();
            switch (result) {
                case 257: mode = 1; break;
                case 258: mode = 2; break;
                default: return result;  // -1 back, 256 (the gallery's own tab) and others
            }
        } else if (mode == 1) {
            const int32_t result = RunSceneReplay();
            switch (result) {
                case 256: mode = 0; break;
                case 258: mode = 2; break;
                default: return result;  // -1 back, a scene's index, 257 (its own tab)
            }
        } else {
            CMusicMode music;
            // The music room reports its own failure to make its parts.
            if (!music.CreateParts()) return -1;
            switch (music.Run().value) {
                case -1: return -1;
                case 256: mode = 0; break;
                case 257: mode = 1; break;
                default: break;  // its own tab, or anything else: the music room again
            }
        }
    }
}
