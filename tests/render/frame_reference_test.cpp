// Composed frames of a table of scenes against fingerprints of the frames this renderer
// drew when the table was made: any change to the sprite drawing (a faster blend, a new
// scaled path) must leave every pixel as it was. The scenes reach the blend's corners:
// alphas around the alpha test, vertex alphas, the additive state after the normal one,
// sprites partly off the screen, scaled, mirrored and rotated sprites, and the full
// screen at 1920 × 1080 and 3840 × 2160.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "render/sprite_texture.h"
#include "tests/render/layer_test_util.h"
#include "tests/render/renderer_fixture.h"

using layer_test::Fingerprint;

namespace {

// Texel content: `kind` picks how alpha is spread.
enum class Texels {
    Figure,       // transparent sides, a soft edge, an opaque middle: long runs of 0 and 255
    LowAlpha,     // alpha 0..5 in turn, the values around the alpha test
    Random,       // every byte random
    RunsAndNoise  // runs of 0 and 255 of random lengths with random alphas between
};

void FillTexels(ILayer& layer, int w, int h, Texels kind, uint32_t seed) {
    std::mt19937 rng(seed);
    layer.Lock();
    for (int y = 0; y < h; ++y) {
        int run = 0;
        uint32_t runAlpha = 0;
        for (int x = 0; x < w; ++x) {
            uint32_t colour = rng() & 0xFFFFFF;
            uint32_t alpha = 0;
            switch (kind) {
            case Texels::Figure: {
                const int inside = std::min(x - w / 4, 3 * w / 4 - x);
                alpha = inside < 0 ? 0 : inside >= 15 ? 255 : 17 * inside;
                break;
            }
            case Texels::LowAlpha: alpha = static_cast<uint32_t>((x + y) % 6); break;
            case Texels::Random: alpha = rng() >> 24; break;
            case Texels::RunsAndNoise:
                if (run == 0) {
                    run = 1 + static_cast<int>(rng() % 40);
                    const uint32_t pick = rng() % 3;
                    runAlpha = pick == 0 ? 0 : pick == 1 ? 255 : 256;  // 256: noise
                }
                --run;
                alpha = runAlpha == 256 ? rng() >> 24 : runAlpha;
                break;
            }
            const uint32_t value = alpha << 24 | colour;
            std::memcpy(layer.GetPixel(x, y), &value, 4);
        }
    }
    layer.Unlock();
}

struct SpriteRecipe {
    int x, y, w, h;
    Texels texels;
    int alpha = 255;
    int additive = 0;
    float scaleX = 1, scaleY = 1;
    float centreX = 0, centreY = 0;
    float rotation = 0;
};

struct Scene {
    const char* name;
    int display;  // 0: the window; else the full screen's width (16:9)
    std::vector<SpriteRecipe> sprites;
    uint64_t expected;
};

const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {"five figures, one at alpha 128",
         0,
         {{0, 0, 1280, 720, Texels::Random, 255},
          {0, 0, 1280, 720, Texels::Figure},
          {150, 0, 1280, 720, Texels::Figure},
          {-200, 0, 1280, 720, Texels::Figure, 128},
          {300, 0, 1280, 720, Texels::Figure}},
         0x1f3ffa7de6c0785cull},
        {"alpha 0 to 5 at vertex alphas 255, 200, 128, 4 and 1",
         0,
         {{0, 0, 1280, 720, Texels::Random},
          {0, 0, 333, 720, Texels::LowAlpha},
          {333, 0, 331, 720, Texels::LowAlpha, 200},
          {664, 0, 329, 720, Texels::RunsAndNoise, 128},
          {993, 0, 287, 700, Texels::Random, 4},
          {993, 700, 287, 20, Texels::Random, 1}},
         0xcbee628e432f730cull},
        {"additive after normal",
         0,
         {{0, 0, 1280, 720, Texels::Random},
          {10, 10, 1001, 601, Texels::RunsAndNoise},
          {100, 50, 1003, 603, Texels::RunsAndNoise, 255, 1},
          {400, 300, 777, 333, Texels::Random, 90, 1},
          {200, 200, 501, 301, Texels::LowAlpha, 255, 1}},
         0xc2d1a0e23bf0eb16ull},
        {"partly off the screen",
         0,
         {{0, 0, 1280, 720, Texels::Random},
          {-37, -11, 401, 203, Texels::RunsAndNoise},
          {1100, 650, 401, 203, Texels::Random, 250},
          {-500, 600, 1999, 301, Texels::Figure, 255, 1},
          {1279, -202, 7, 1000, Texels::Random}},
         0xeb0b153698da0a91ull},
        {"scaled, mirrored and rotated",
         0,
         {{0, 0, 1280, 720, Texels::Random},
          {100, 80, 301, 201, Texels::RunsAndNoise, 255, 0, 1.7f, 0.6f, 150, 100},
          {700, 100, 257, 199, Texels::Random, 160, 0, 0.37f, 2.9f, 0, 0},
          {500, 400, 211, 113, Texels::RunsAndNoise, 255, 1, -1.0f, 1.0f, 105, 56},
          {-50, 300, 401, 203, Texels::Figure, 255, 0, 1, 1, 0, 0, 30},
          {900, 500, 300, 150, Texels::LowAlpha, 210, 0, 1.25f, 1.25f, 150, 75, -137.5f}},
         0xa09930b759b23d2full},
        {"five figures in a 1920 x 1080 full screen",
         1920,
         {{0, 0, 1280, 720, Texels::Random, 255},
          {0, 0, 1280, 720, Texels::Figure},
          {150, 0, 1280, 720, Texels::RunsAndNoise},
          {-200, 0, 1280, 720, Texels::Figure, 128},
          {300, 0, 1280, 720, Texels::Figure, 255, 1}},
         0xdeebc7c5ad9e8725ull},
        {"five figures in a 3840 x 2160 full screen",
         3840,
         {{0, 0, 1280, 720, Texels::Random, 255},
          {0, 0, 1280, 720, Texels::Figure},
          {150, 0, 1280, 720, Texels::LowAlpha, 200},
          {-200, 0, 1280, 720, Texels::Figure, 128},
          {300, 0, 1280, 720, Texels::RunsAndNoise, 255, 1}},
         0x438edb0b49fd8b66ull},
        {"odd scales in a 1920 x 1080 full screen",
         1920,
         {{0, 0, 1280, 720, Texels::Random},
          {-31, 17, 640, 360, Texels::RunsAndNoise, 255, 0, 1.33f, 1.71f, 0, 0},
          {600, -40, 513, 407, Texels::Random, 77, 1, 0.71f, 0.49f, 256, 203}},
         0x685735d135a9963aull},
    };
    return scenes;
}

class FrameReferenceTest : public RendererFixture {};

}  // namespace

TEST_F(FrameReferenceTest, ComposedFramesEqualTheReferenceTable) {
    for (const Scene& scene : Scenes()) {
        SCOPED_TRACE(scene.name);
        if (scene.display) {
            plat::gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, scene.display, scene.display * 9 / 16)}, false);
        }
        ASSERT_TRUE(Start());
        std::vector<std::unique_ptr<CSpriteTexture>> sprites;
        uint32_t seed = 1;
        for (const SpriteRecipe& s : scene.sprites) {
            auto sprite = std::make_unique<CSpriteTexture>();
            sprite->Create(s.x, s.y, s.w, s.h, 10 + static_cast<int>(sprites.size()));
            FillTexels(*sprite, s.w, s.h, s.texels, seed++);
            sprite->SetAlpha(s.alpha);
            sprite->SetAdditive(s.additive);
            sprite->SetScale(s.scaleX, s.scaleY);
            sprite->SetScaleCenter(s.centreX, s.centreY);
            sprite->SetRotationCenter(s.centreX, s.centreY);
            sprite->SetRotation(s.rotation);
            sprite->SetVisible(1);
            sprites.push_back(std::move(sprite));
        }
        if (scene.display) ASSERT_EQ(app->ToggleFullScreen(), 0);
        TakeFrames();
        app->RedrawNow();
        auto frames = TakeFrames();
        ASSERT_EQ(frames.size(), 1u);
        if (scene.display) {
            EXPECT_EQ(frames[0].width, scene.display);
        }
        const uint64_t got = Fingerprint(frames[0].pixels);
        EXPECT_EQ(got, scene.expected) << std::hex << "0x" << got;
        sprites.clear();
        Stop();
        plat::gfx::test_hooks::Reset();
    }
}

// The rows' transparent edges are worked out again once a sprite's pixels change: a
// texel drawn into the edge of a drawn sprite shows in the next frame, scaled or not.
TEST_F(FrameReferenceTest, ChangedTransparentEdgesShowInTheNextFrame) {
    for (int display : {0, 1920}) {
        SCOPED_TRACE(display ? "full screen" : "window");
        if (display) plat::gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, display, display * 9 / 16)}, false);
        ASSERT_TRUE(Start());
        CSpriteTexture sprite;
        sprite.Create(100, 100, 64, 32, 10);
        FillTexels(sprite, 64, 32, Texels::Figure, 3);  // transparent at both sides
        sprite.SetVisible(1);
        if (display) ASSERT_EQ(app->ToggleFullScreen(), 0);
        const int scale = display ? 3 : 2;  // back-buffer pixels per two logical ones
        auto pixel = [&](int x, int y) {
            TakeFrames();
            app->RedrawNow();
            auto frames = TakeFrames();
            return frames.empty() ? 0u : frames[0].At((100 + x) * scale / 2, (100 + y) * scale / 2);
        };
        EXPECT_EQ(pixel(2, 5), 0xFF000000u);  // the primary layer's black through the edge
        sprite.FillRect(2, 5, 1, 1, 0xFF123456u, 1);
        EXPECT_EQ(pixel(2, 5), 0xFF123456u);
        sprite.FillRect(60, 7, 1, 1, 0xFF654321u, 1);
        EXPECT_EQ(pixel(60, 7), 0xFF654321u);
        Stop();
        plat::gfx::test_hooks::Reset();
    }
}
