// The zoom flash: the screen enlarged 1.2 times about its centre, then white; with
// v = 0 the screen pictures come back under the white as it fades out over 16 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/app_task.h"
#include "core/win_app.h"
#include "core/xml_document.h"
#include "platform/gfx/frame_sink.h"
#include "platform/stretch_blt.h"
#include "script/zoom_flash.h"
#include "tests/scene/effect_fixture.h"

using namespace effect_test;

namespace {

class ZoomFlashTest : public EffectFixture {
protected:
    CSpriteLayer* Fade() { return dynamic_cast<CSpriteLayer*>(doc->GetFadeSprite()); }
    // The screen as the flash leaves it: its colours enlarged from 1280 × 720 to
    // 1536 × 864 by the platform's half-tone stretch, the middle kept, alpha as it was.
    static Pixels Enlarged() {
        Pixels source(static_cast<size_t>(W) * H), canvas(1536u * 864u);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) source[static_cast<size_t>(y) * W + x] = ScreenPixel(x, y) & 0x00FFFFFFu;
        plat::StretchHalftone({reinterpret_cast<uint8_t*>(canvas.data()), 1536 * 4, 1536, 864},
                              {reinterpret_cast<uint8_t*>(source.data()), W * 4, W, H}, false);
        Pixels out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                out.push_back((ScreenPixel(x, y) & 0xFF000000u) | (canvas[(y + 72) * 1536u + x + 128] & 0x00FFFFFFu));
        return out;
    }
    static Pixels Composed() {
        Pixels pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels.push_back(BackgroundPixel(x, y));
        return pixels;
    }
};

}  // namespace

TEST_F(ZoomFlashTest, OneLeavesTheScreenWhite) {
    UseTaskList();
    StartDriver();
    plat::gfx::frame_sink::Take();
    ZoomFlash(1);
    StopDriver();
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), Enlarged()), "");
    EXPECT_EQ(Fade()->IsVisible(), 1);
    EXPECT_EQ(Fade()->GetAlpha(), 255);
    EXPECT_EQ(PixelOf(Fade(), 640, 360), 0xFFFFFFFFu);
    const auto frames = plat::gfx::frame_sink::Take();
    ASSERT_FALSE(frames.empty());
    // The enlarged screen was presented before the white came.
    EXPECT_GE(frames.size(), 2u);
    const auto& last = frames.back();
    for (int y = 0; y < last.height; y += 37)
        for (int x = 0; x < last.width; x += 41) ASSERT_EQ(last.At(x, y) & 0x00FFFFFFu, 0xFFFFFFu) << x << ", " << y;
    EXPECT_EQ(tasks.Count(), 0u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ZoomFlashTest, ZeroFadesTheWhiteOutOverTheScreenPictures) {
    LoadBackgroundPicture("bg.akb");
    UseTaskList();
    std::mutex seen;
    std::vector<int> alphas;
    StartDriver([&](int) {
        if (tasks.Count() == 0 || !Fade()->IsVisible()) return;
        std::lock_guard<std::mutex> lock(seen);
        alphas.push_back(Fade()->GetAlpha());
    });
    ZoomFlash(0);
    StopDriver();
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), Composed()), "");
    EXPECT_EQ(Fade()->IsVisible(), 0);
    // From white to clear over the 16 frames of the fade-out.
    const auto falling = std::count_if(alphas.begin(), alphas.end(), [](int a) { return a > 0 && a < 255; });
    EXPECT_EQ(falling, 15);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ZoomFlashTest, UnderSceneSkipOnlyZeroBringsTheScreenPicturesBack) {
    LoadBackgroundPicture("bg.akb");
    App().GetConfigStore()->SetInt("/Config/SceneSkip", 1);
    UseTaskList();
    StartDriver();
    const Pixels before = Snapshot(Layer(kScreenLayer));
    ZoomFlash(1);
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), before), "");
    ZoomFlash(0);
    StopDriver();
    App().GetConfigStore()->SetInt("/Config/SceneSkip", 0);
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), Composed()), "");
    EXPECT_EQ(Fade()->IsVisible(), 0);
    EXPECT_TRUE(Messages().empty());
}
