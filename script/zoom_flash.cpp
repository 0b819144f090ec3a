/*
 * Plays a zoom with a white flash: the middle of the screen layer is enlarged and shown briefly,
 * then the fade sprite turns white. With v equal to 0 the screen pictures are then rebuilt and the
 * white fades out; otherwise the white stays. While scenes are skipped, the effect is left out and
 * only the rebuilding for v equal to 0 remains.
 */
#include "script/zoom_flash.h"

#include <memory>

#include "core/config_accessors.h"
#include "core/get_time.h"
#include "core/render_control.h"
#include "platform/device_context.h"
#include "platform/stretch_blt.h"
#include "render/dibdc.h"
#include "render/document_sprites.h"
#include "render/effect_wait.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_layer.h"

namespace {

// The canvas that the screen is stretched onto: 1.2 times the logical screen.
constexpr int kCanvasWidth = 1536;
constexpr int kCanvasHeight = 864;
constexpr uint32_t kFlashHoldMs = 20;
constexpr int kWhite = 0xFFFFFF;
constexpr int kFadeFrames = 16;

plat::PixelRect WholeLayer(ILayer& layer, int width, int height) {
    return {layer.GetBits() + layer.GetPixelOffset(0, 0), layer.GetPitch(), width, height};
}

// Sprite layer 0 := its middle, enlarged to fill it.
void EnlargeScreen(int width, int height) {
    CSpriteLayer* screen = FindDocumentLayerOrShow(kScreenLayer);
    // Without a screen layer only the enlargement is dropped; the flash still follows.
    if (!screen) return;
    auto canvas = std::make_unique<CDIBDC>();
    auto copy = std::make_unique<CDIBDC>();
    canvas->Create(kCanvasWidth, kCanvasHeight);
    copy->Create(width, height);
    canvas->GetDC()->SetStretchBltMode(plat::kStretchHalftone);
    copy->GetDC()->SetStretchBltMode(plat::kStretchHalftone);
    {
        // The lock is held just for copying the screen, so the slow stretch works on private
        // pictures without blocking drawing.
        CCriticalSectionLock drawing(&RenderLock);
        copy->Copy(0, 0, width, height, screen, 0, 0, 0);
    }
    plat::StretchHalftone(WholeLayer(*canvas, kCanvasWidth, kCanvasHeight), WholeLayer(*copy, width, height), false);
    CCriticalSectionLock drawing(&RenderLock);
    // For a 1280 x 720 screen the cut starts at (128, 72), which leaves equal margins on all
    // sides.
    screen->Copy(0, 0, width, height, canvas.get(), (kCanvasWidth - width) / 2, (kCanvasHeight - height) / 2, 0);
}

}  // namespace

void ZoomFlash(int32_t v) {
    const bool skipping = GetConfigInt(config_keys::kSceneSkip) == 1;
    if (skipping) {
        if (v == 0) {
            RedrawScreenPictures();
            FadeInScreenLayer(0);
        }
        return;
    }
    const ScreenSize logical = GetOriginalSize();
    // A screen larger than the canvas would have no middle to show.
    if (logical.width > 0 && logical.height > 0 && logical.width <= kCanvasWidth && logical.height <= kCanvasHeight)
        EnlargeScreen(logical.width, logical.height);
    // Redrawn before the wait, so that the enlarged picture is what stands on screen during the
    // hold.
    if (IRenderControl* control = GetRenderControl()) control->RedrawNow();
    CEffectWait hold;
    hold.m_SkipMask = CEffectWait::SKIP_USUAL;
    hold.m_EventBits = 15;
    hold.m_StartTime = GetTime();
    hold.Wait(kFlashHoldMs, 1);

    auto* fade = dynamic_cast<CSpriteLayer*>(GetDocumentFadeSprite());
    if (fade) fade->FadeIn(kWhite, 0);
    if (v != 0) return;
    // Rebuilt before the white fades out, so that the fade uncovers the restored pictures and not
    // the enlarged one.
    RedrawScreenPictures();
    if (fade) fade->FadeOut(kFadeFrames);
}
