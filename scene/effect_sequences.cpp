// The effect sequences of the game-function family (sub-command 1002): nine fixed
// presentations that each build their steps, play them and wait for the end. Skip,
// Ctrl and Shift cut a sequence short in its end state; a document code thrown while it
// waits passes on after the sequence has deleted its objects and put its layers back.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "core/get_time.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "platform/sync.h"
#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/effect_sequences.h"
#include "scene/ev67.h"
#include "scene/op_anime.h"
#include "scene/random_pictures.h"
#include "scene/raster_effects.h"
#include "scene/ripple.h"
#include "scene/screen_effects.h"
#include "scene/wait_eff.h"

namespace {

// The wipe's literals 359, 360 and 640 are the middle of a 1280 × 720 screen and do not follow
// these constants, so a change of size has to touch them too.
constexpr int W = kScreenPictureWidth;
constexpr int H = kScreenPictureHeight;

// Plays the carriers' lists in one set and waits; the set is gone (every command
// finished) when this returns, also when a document code passes through.
void PlayCarriers(std::initializer_list<CSprite*> carriers) {
    // The set lives in this stack frame and is destroyed on the way out, by return or by
    // exception; the carriers have to stay alive until then.
    CSpriteAnime anime;
    for (CSprite* carrier : carriers) anime.AddSprite(carrier);
    anime.PlayAndWait();
}

// One effect of the screen-effect family on one custom step of the carrier.
void PlayEffectStep(CThreadEffect& effect, int carrierLayer, int steps) {
    CSpriteLayer* carrier = FindDocumentLayerOrShow(carrierLayer);
    if (!carrier) return;
    // The effects of this program make their pictures and find their layers in Create
    // (on the main thread), so every one of them is created before its step.
    effect.Create();
    // The step gets the effect by address, so the effect must outlive the play. PlayCarriers
    // returns only after the set is gone, which lets callers keep the effect on the stack.
    carrier->AddAnimeCommand(CustomStep(&effect, steps));
    PlayCarriers({carrier});
}

// The same with an effect of its own, made for the one step.
template <class Effect>
void PlayEffectStep(int carrierLayer, int steps) {
    Effect effect;
    // Three arguments select the plain overload above. The local effect is destroyed after that
    // call returns, when no command can still reach it.
    PlayEffectStep(effect, carrierLayer, steps);
}

// The cast decides at run time whether the layer has this property: a layer of another class, or
// null, is left as it is.
void SetAdditive(CSpriteLayer* sprite, int additive) {
    if (auto* texture = dynamic_cast<CSpriteTexture*>(sprite)) texture->SetAdditive(additive);
}

void SetScale(CSpriteLayer* sprite, float x, float y) {
    if (auto* texture = dynamic_cast<CSpriteTexture*>(sprite)) texture->SetScale(x, y);
}

}  // namespace

// The range check comes first because kind indexes kSteps. Kind 3 is refused here; it is played by
// PlayOpeningWithEv67 together with its pictures.
void PlayOpeningText(int kind) {
    if (kind < 0 || kind > 2) return;
    CSpriteLayer* carrier = FindDocumentLayerOrShow(kind == 2 ? kStagingLayer : kScreenLayer);
    if (!carrier) return;
    COPAnime anime(kind);
    carrier->AddAnimeCommand(CustomStep(&anime, COPAnime::kSteps[kind]));
    PlayCarriers({carrier});
}

// Two plays on the staging layer, each over a screen layer prepared beneath it: a white sheet
// shrinks to a line, then a black one closes over that line. Both layers are looked up before
// anything is drawn, so a missing one leaves the screen untouched. RenderLock is held for the
// short drawing blocks, not while a play is waited for.
void PlaySwitchOffWipe() {
    CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer);
    CSpriteLayer* screen = FindDocumentLayerOrShow(kScreenLayer);
    if (!staging || !screen) return;
    {
        CCriticalSectionLock drawing(&RenderLock);
        staging->FillRect(0, 0, W, H, 0xFFFFFFFF, 1);
        // Added to the picture beneath, opaque white saturates to white whatever the screen layer
        // shows.
        SetAdditive(staging, 1);
        staging->SetVisible(1);
        staging->CSprite::SetAlpha(255);
    }
    RedrawIfRendererReady();
    {
        CCriticalSectionLock drawing(&RenderLock);
        screen->FillRect(0, 0, W, H, 0, 0);
        // Rows 359 and 360, the two middle rows of 720, are where the collapsing sheet ends. The
        // white staging layer still covers them at this point.
        screen->FillRect(0, 359, W, 2, 0xFFFFFFFF, 0);
    }
    // Used when an exception passes. Additive drawing and the scale may still be set if it came
    // during the collapse; the normal path has reset both between the plays and so ends with a
    // shorter clean-up.
    auto putBack = [&] {
        CCriticalSectionLock drawing(&RenderLock);
        screen->FillRect(0, 0, W, H, 0, 0);
        SetAdditive(staging, 0);
        staging->SetVisible(0);
        SetScale(staging, 1.0f, 1.0f);
    };
    try {
        // The white screen collapses into the two-pixel line.
        ANIME_COMMAND collapse;
        collapse.Flags = ANIME_SHOW | ANIME_ZOOM;
        collapse.StepCount = 4;
        collapse.ShowValue = 1;
        collapse.ScaleCenterX = 640.0f;
        collapse.ScaleCenterY = 360.0f;
        collapse.ZoomFromX = collapse.ZoomFromY = collapse.ZoomToX = 1.0f;
        // Only the height shrinks: 720 × 1/360 leaves 2 pixels around the centre at y = 360, which
        // meets the line already drawn on the screen layer.
        collapse.ZoomToY = 1.0f / 360.0f;
        staging->AddAnimeCommand(collapse);
        PlayCarriers({staging});
        {
            CCriticalSectionLock drawing(&RenderLock);
            // The same layer carries the black sheet next. Black drawn additively would change
            // nothing on screen, and a scale left from the collapse would squash the sheet, so
            // both are reset first.
            SetAdditive(staging, 0);
            staging->SetVisible(0);
            SetScale(staging, 1.0f, 1.0f);
        }
        RedrawIfRendererReady();
        {
            CCriticalSectionLock drawing(&RenderLock);
            staging->FillRect(0, 0, W, H, 0xFF000000, 1);
        }
        // Then black closes over the line through rule 45.
        ANIME_COMMAND close;
        close.Flags = ANIME_SHOW | ANIME_RULE;
        close.StepCount = 32;
        close.ShowValue = 1;
        close.RuleIn = 1;
        close.HardEdge = 0;
        close.RuleNumber = 45;
        staging->AddAnimeCommand(close);
        PlayCarriers({staging});
    } catch (...) {
        putBack();
        throw;
    }
    CCriticalSectionLock drawing(&RenderLock);
    // The line is erased while the black sheet still covers it, and the sheet goes under the same
    // lock, so that no frame shows the line again.
    screen->FillRect(0, 0, W, H, 0, 0);
    staging->SetVisible(0);
}

// One command makes the turn, and both ways out run the same putBack: the layer ends hidden,
// opaque and at rotation 0 even when the play is cut short or throws.
void PlaySpin() {
    CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer);
    if (!staging) return;
    auto* texture = dynamic_cast<CSpriteTexture*>(staging);
    ANIME_COMMAND spin;
    spin.Flags = ANIME_SHOW | ANIME_ROTATE;
    spin.StepCount = 6;
    spin.ShowValue = 1;
    // The turn starts at the layer's present angle, cut to a whole number, and ends at 360: a
    // layer resting at 0 makes the full turn, one at 90 only the remaining 270.
    spin.RotateFrom = texture ? static_cast<int32_t>(texture->GetRotation()) : 0;
    spin.RotateTo = 360;
    if (texture) {
        // Keeps the texture's own pivot; for a layer of another class the command's default centre
        // stands.
        spin.RotationCenterX = texture->GetRotationCenter().x;
        spin.RotationCenterY = texture->GetRotationCenter().y;
    }
    staging->AddAnimeCommand(spin);
    auto putBack = [&] {
        CCriticalSectionLock drawing(&RenderLock);
        staging->CSprite::SetAlpha(255);
        staging->SetRotation(0.0f);
        staging->SetVisible(0);
    };
    try {
        PlayCarriers({staging});
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
}

// Works in horizontal bands one block high: a band's colours are summed per block column, then the
// means are written over the band. The area is what the screen size and both layers have in
// common; if that is empty, nothing is written. Each band is read completely before its first
// pixel is written.
void Pixelate(ILayer* target, ILayer* source, int block) {
    // Sizes of 0 or less become 1, which keeps the divisions by block valid.
    block = std::max(1, block);
    const int width = std::min({W, target->GetWidth(), source->GetWidth()});
    const int height = std::min({H, target->GetHeight(), source->GetHeight()});
    if (width < 1 || height < 1) return;
    if (block == 1) {
        // Each block is one pixel, its own mean: the picture is copied, made opaque.
        for (int y = 0; y < height; ++y) {
            const auto* s = reinterpret_cast<const uint32_t*>(source->GetBits() + source->GetPixelOffset(0, y));
            auto* d = reinterpret_cast<uint32_t*>(target->GetBits() + target->GetPixelOffset(0, y));
            for (int x = 0; x < width; ++x) d[x] = s[x] | 0xFF000000u;
        }
        return;
    }
    // Rounded up so that a block cut by the right edge gets a column of its own: 1280 pixels in
    // blocks of 100 give 1379 / 100 = 13 columns, the last one 80 pixels wide.
    const int columns = (width + block - 1) / block;
    std::vector<uint64_t> sums(static_cast<size_t>(columns) * 3);
    for (int top = 0; top < height; top += block) {
        const int rows = std::min(block, height - top);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = top; y < top + rows; ++y) {
            const uint8_t* p = source->GetBits() + source->GetPixelOffset(0, y);
            for (int x = 0; x < width; ++x) {
                // Three sums per column in the byte order of the pixel. The fourth byte is left
                // out, because the result is made opaque anyway.
                uint64_t* sum = &sums[static_cast<size_t>(x / block) * 3];
                sum[0] += p[4 * x];
                sum[1] += p[4 * x + 1];
                sum[2] += p[4 * x + 2];
            }
        }
        // The mean of each block, written whole and opaque into every pixel of it.
        std::vector<uint32_t> means(columns);
        for (int c = 0; c < columns; ++c) {
            // Counts the pixels really summed: on 1280 × 720 with blocks of 100, the bottom right
            // block has 80 × 20 = 1600, not 10000. It cannot be 0, since every column and band
            // holds at least one pixel.
            const uint64_t count = static_cast<uint64_t>(std::min(block, width - c * block)) * rows;
            const uint64_t* sum = &sums[static_cast<size_t>(c) * 3];
            means[c] = 0xFF000000u | static_cast<uint32_t>(sum[2] / count) << 16 |
                       static_cast<uint32_t>(sum[1] / count) << 8 | static_cast<uint32_t>(sum[0] / count);
        }
        for (int y = top; y < top + rows; ++y) {
            auto* p = reinterpret_cast<uint32_t*>(target->GetBits() + target->GetPixelOffset(0, y));
            for (int x = 0; x < width; ++x) p[x] = means[x / block];
        }
    }
}

// Each pass pixelates from an unchanged source into the visible staging layer, so the blocks do
// not build on the pass before. Sprite layer 3 is the store: it takes the staging picture at the
// start, because staging is drawn over, and putBack copies it to the screen layer. Equal sizes
// take the shrinking branch.
void PlayMosaic(int from, int to, int steps) {
    CSpriteLayer* screen = FindDocumentLayerOrShow(kScreenLayer);
    CSpriteLayer* cache = FindDocumentLayerOrShow(3);
    CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer);
    auto* fade = dynamic_cast<CSpriteLayer*>(GetDocumentFadeSprite());
    if (!screen || !cache || !staging || !fade) return;
    CSpriteLayer* source = nullptr;
    double alpha = 0.0;
    const double alphaStep = steps > 0 ? 255.0 / steps : 0.0;
    // From 1 to 33 in 32 steps the size grows by 1 and alpha by about 7.97 a pass, so the last
    // pass draws blocks of 32 at alpha 247; the end values are not drawn, since putBack follows.
    // With steps of 0 or less both divisions and the loop are skipped.
    const double sizeStep = steps > 0 ? static_cast<double>(to - from) / steps : 0.0;
    {
        CCriticalSectionLock drawing(&RenderLock);
        CopyScreen(cache, staging);
        if (from < to) {
            // Growing: the screen breaks up and darkens.
            CopyScreen(staging, screen);
            source = screen;
            alpha = 0.0;
        } else {
            // Shrinking: the picture prepared in sprite layer 6 comes out of the dark.
            source = cache;
            alpha = 255.0;
        }
        staging->CSprite::SetAlpha(255);
        staging->SetVisible(1);
        fade->FillRect(0, 0, W, H, 0xFF000000, 1);
        fade->SetVisible(1);
    }
    const double direction = from < to ? 1.0 : -1.0;
    auto putBack = [&] {
        {
            // Hiding staging, replacing the screen and removing the fade share one lock, so that
            // no frame shows the change half made.
            CCriticalSectionLock drawing(&RenderLock);
            staging->SetVisible(0);
            CopyScreen(screen, cache);
            fade->SetVisible(0);
        }
        RedrawIfRendererReady();
    };
    try {
        CEffectWait wait;
        wait.m_SkipMask = CEffectWait::SKIP_USUAL;
        wait.m_EventBits = 15;
        double size = from;
        for (int i = 0; i < steps; ++i, size += sizeStep) {
            // A false return here, like a skip seen by Poll, just ends the passes and goes on to
            // putBack. Messages and events are served without RenderLock held.
            if (!App().PumpMessages()) break;
            plat::Sleep(0);
            ServeAppEvents();
            if (wait.Poll()) break;
            wait.m_StartTime = GetTime();
            {
                CCriticalSectionLock drawing(&RenderLock);
                fade->CSprite::SetAlpha(std::clamp(static_cast<int>(alpha), 0, 255));
                staging->Lock();
                source->Lock();
                // The cast drops the fraction, so one block size lasts several passes when there
                // are more steps than sizes.
                Pixelate(staging, source, static_cast<int>(size));
                source->Unlock();
                staging->Unlock();
            }
            alpha += direction * alphaStep;
            RedrawIfRendererReady();
            wait.Wait(15, 1);
        }
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
}

// Only ops 0 and 3 use a, b and c. Ops 4 to 7 each make an effect that lives for its one step on
// the layer given; an unknown op returns at once.
void PlayEffectSequence(SCREEN_EFFECT_SLOT& effect, int op, int a, int b, int c) {
    switch (op) {
        case 0: PlayOpeningText(a); return;
        case 1: PlaySwitchOffWipe(); return;
        case 2:
            DeleteScreenEffect(effect);
            PlaySpin();
            return;
        case 3: PlayMosaic(a, b, c); return;
        case 4: PlayEffectStep<CWaitEff>(kScreenLayer, 199); return;
        case 5: PlayEffectStep<CRasterNoise>(kScreenLayer, 4); return;
        case 6: PlayEffectStep<CRandomBG>(kStagingLayer, 128); return;
        case 7: PlayEffectStep<CRipple>(kScreenLayer, 128); return;
        case 8: PlayOpeningWithEv67(); return;
        default: return;
    }
}

// Both carriers go into one set, so text and pictures run side by side for the same number of
// steps, and the fade queued behind the text follows it. The two effects are locals and are
// destroyed after the set has gone.
void PlayOpeningWithEv67() {
    CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer);
    CSpriteLayer* screen = FindDocumentLayerOrShow(kScreenLayer);
    if (!staging || !screen) return;
    COPAnime text(3);
    CEv67 pictures;
    // If a picture does not load, CEv67 turns its own step into one that does nothing, and the
    // text still plays.
    pictures.Create();
    staging->AddAnimeCommand(CustomStep(&text, COPAnime::kSteps[3]));
    staging->AddAnimeCommand(AlphaFadeCommand(128, 0, 255, 0));
    screen->AddAnimeCommand(CustomStep(&pictures, COPAnime::kSteps[3]));
    PlayCarriers({staging, screen});
}
