// Starting and stopping the numbered screen effects of the game-function command family,
// and its spiral.
#include <exception>
#include <memory>

#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/alarm.h"
#include "scene/aurora.h"
#include "scene/blinking.h"
#include "scene/dizzy.h"
#include "scene/fall_effect.h"
#include "scene/noise.h"
#include "scene/random_pictures.h"
#include "scene/raster_effects.h"
#include "scene/screen_effects.h"
#include "scene/spiral.h"

namespace {

// The common length of an effect's looped step.
constexpr int kLoopSteps = 640;
constexpr int kSpiralSteps = 64;
constexpr int kBlinkSteps = 136;
constexpr int kStopPoints = 8;

// What the table gives each effect number.
struct EffectPlan {
    std::unique_ptr<CThreadEffect> effect;
    int carrier = kScreenLayer;  // a numbered sprite layer, or -1: the effect's own sprite
    int steps = kLoopSteps;
    bool looped = true;
    int stopPoints = 0;
};

std::unique_ptr<CNoise> Noise(int32_t snapshotLayer, float amount, int mode, float startAmount = 0.0f) {
    auto noise = std::make_unique<CNoise>(snapshotLayer);
    noise->SetAmount(amount);
    noise->SetStartAmount(startAmount);
    noise->SetMode(mode);
    return noise;
}

std::unique_ptr<CSpiral> Spiral(int from, int to) {
    auto spiral = std::make_unique<CSpiral>();
    spiral->SetStrength(from, to);
    return spiral;
}

// The plan of effect `number`; no effect for numbers outside the table. The parameters
// are read by the steps only, so giving them before Create changes nothing.
EffectPlan PlanFor(int number) {
    EffectPlan plan;
    switch (number) {
    case 0:
        plan.effect = std::make_unique<CFallEffect>();
        plan.carrier = kStagingLayer;
        break;
    case 1: plan.effect = Noise(kScreenLayer, 0.02f, 0); break;
    case 2: plan.effect = Noise(kScreenLayer, 0.5f, 0); break;
    case 3: plan.effect = Noise(kScreenLayer, 0.5f, 1); break;
    case 4: plan.effect = Noise(kScreenLayer, 0.0f, 1); break;
    case 5: plan.effect = std::make_unique<CColorRasterNoise>(); break;
    case 6:
        plan.effect = std::make_unique<CAlarm>();
        plan.carrier = -1;
        plan.stopPoints = kStopPoints;
        break;
    case 7: plan.effect = Noise(kScreenLayer, 0.7f, 0); break;
    case 8: plan.effect = Noise(kBackgroundLayer, 0.01f, 2, 0.7f); break;
    case 9: plan.effect = std::make_unique<CDizzy>(); break;
    case 10:
    case 11:
        plan.effect = number == 10 ? Spiral(0, 180) : Spiral(180, 0);
        plan.steps = kSpiralSteps;
        plan.looped = false;
        break;
    case 12: plan.effect = std::make_unique<CColorRaster>(); break;
    case 13: plan.effect = Noise(kBackgroundLayer, 1.0f, 0); break;
    case 14: plan.effect = std::make_unique<CAurora>(); break;
    case 15: plan.effect = std::make_unique<CRandomEv>(); break;
    case 16:
        plan.effect = std::make_unique<CBlinking>();
        plan.steps = kBlinkSteps;
        plan.stopPoints = kStopPoints;
        break;
    default: break;
    }
    return plan;
}

// The alarm light's cycle: in over 32 frames, held for 8, out over 24.
void AppendAlarmCycle(CSprite* light) {
    light->AddAnimeCommand(AlphaFadeCommand(32, 1, 0, 255));
    ANIME_COMMAND hold;
    hold.Flags = ANIME_WAIT;
    hold.StepCount = 1;
    hold.WaitCount = 8;
    light->AddAnimeCommand(hold);
    ANIME_COMMAND out;
    out.Flags = ANIME_ALPHA;
    out.StepCount = 24;
    out.AlphaFrom = 255;
    out.AlphaTo = 0;
    light->AddAnimeCommand(out);
}

// Sprite layer 6 as every effect found it: hidden, opaque, unscaled and unrotated.
void ResetStagingLayer() {
    CSpriteLayer* staging = FindDocumentSpriteLayer(kStagingLayer);
    if (!staging) return;
    CCriticalSectionLock drawing(&RenderLock);
    staging->SetVisible(0);
    staging->SetAlpha(255);
    if (auto* texture = dynamic_cast<CSpriteTexture*>(staging)) texture->SetScale(1.0f, 1.0f);
    staging->SetRotation(0.0f);
}

}  // namespace

void StartScreenEffect(SCREEN_EFFECT_SLOT& slot, int number) {
    // Two effects at once would share the carriers and sprite layer 6, and the first
    // one's steps would outlive the slot that held it.
    if (slot.effect) StopScreenEffect(slot, 1);
    if (!slot.set) slot.set = new CSpriteAnime;
    EffectPlan plan = PlanFor(number);
    if (!plan.effect) return;
    // A missing carrier is reported once, and the effect is not made.
    CSprite* carrier = nullptr;
    if (plan.carrier >= 0) {
        carrier = FindDocumentLayerOrShow(plan.carrier);
        if (!carrier) return;
    }
    slot.effect = plan.effect.release();
    slot.effect->Create();
    if (plan.carrier < 0) carrier = slot.effect->GetSprite();
    if (!carrier) return;  // its picture did not load (the loader said so)

    if (number == 6)
        AppendAlarmCycle(carrier);
    else
        carrier->AddAnimeCommand(CustomStep(slot.effect, plan.steps));
    for (int i = 0; i < plan.stopPoints; ++i) carrier->AddAnimeCommand(StopPoint());
    if (plan.looped) carrier->AddAnimeCommand(LoopToFirst());
    slot.set->AddSprite(carrier);
    slot.set->Play(0, 0, 15, 0);
}

void StopScreenEffect(SCREEN_EFFECT_SLOT& slot, int op) {
    if (op != 1 && op != 2) return;
    std::exception_ptr thrown;
    if (op == 2 && slot.set) {
        try {
            slot.set->RequestStop(1);
        } catch (...) {
            thrown = std::current_exception();
        }
    }
    DeleteScreenEffect(slot);
    ResetStagingLayer();
    if (thrown) std::rethrow_exception(thrown);
}

void DeleteScreenEffect(SCREEN_EFFECT_SLOT& slot) {
    // The set first: deleting it ends the steps (End is called) while the effect they
    // carry still exists.
    delete slot.set;
    slot.set = nullptr;
    delete slot.effect;
    slot.effect = nullptr;
}

void PlaySpiral(int op) {
    CSpriteLayer* screen = FindDocumentLayerOrShow(kScreenLayer);
    if (!screen) return;
    auto spiral = std::make_unique<CSpiral>();
    spiral->Create();
    switch (op) {
    case 0:
        spiral->SetStrength(0, 180);
        screen->AddAnimeCommand(CustomStep(spiral.get(), 24));
        break;
    case 1:
        spiral->SetStrength(0, 30);
        screen->AddAnimeCommand(CustomStep(spiral.get(), 1));
        break;
    case 2:
        spiral->SetStrength(30, 0);
        screen->AddAnimeCommand(CustomStep(spiral.get(), 24));
        break;
    default: break;
    }
    // Declared after the spiral, so that it is destroyed first (leaving the task list
    // and finishing every command) also when a document code passes through.
    CSpriteAnime anime;
    anime.AddSprite(screen);
    anime.PlayAndWait();
}
