// The Direct3D application running on the main window: frames, capture, presentation
// from other threads, loss and reset, and the switch to full screen and back.
#include <gtest/gtest.h>

#include <atomic>

#include "core/exceptions.h"
#include "frame/pelmor_view.h"
#include "platform/screen.h"
#include "platform/sync.h"
#include "render/direct3d_exception.h"
#include "render/sprite_layer.h"
#include "render/sprite_manager.h"
#include "render/sprite_texture.h"
#include "tests/render/renderer_fixture.h"

namespace gfx = plat::gfx;

namespace {

class RendererTest : public RendererFixture {
protected:
    // A scene that shows where things land: the primary layer in four coloured
    // quarters and a half-transparent sprite texture over its middle.
    void DrawTestScene() {
        CSpriteTexture* primary = app->GetPrimaryLayer();
        primary->FillRect(0, 0, 640, 360, 0xFFFF0000, 1);
        primary->FillRect(640, 0, 640, 360, 0xFF00FF00, 1);
        primary->FillRect(0, 360, 640, 360, 0xFF0000FF, 1);
        primary->FillRect(640, 360, 640, 360, 0xFFFFFFFF, 1);
        overlay.Create(600, 320, 80, 80, 5);
        overlay.FillRect(0, 0, 80, 80, 0x80FFFF00, 1);
        overlay.Show();
    }

    CSpriteTexture overlay;
};

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFF; }

}  // namespace

TEST_F(RendererTest, FramesComposeTheSpritesOverThePrimaryLayer) {
    ASSERT_TRUE(Start());
    DrawTestScene();
    TakeFrames();
    app->RedrawNow();
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    const auto& f = frames[0];
    EXPECT_EQ(Rgb(f.At(10, 10)), 0xFF0000u);
    EXPECT_EQ(Rgb(f.At(1270, 710)), 0xFFFFFFu);
    // Yellow at alpha 128 over red: T[128][255] + T[127][255] = 255 red, 128 green.
    EXPECT_EQ(Rgb(f.At(610, 330)), 0xFF8000u);
    EXPECT_EQ(Rgb(f.At(599, 330)), 0xFF0000u);
}

TEST_F(RendererTest, CaptureEqualsTheComposedFrameAndRestoresTheMapping) {
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1920, 1200)}, false);
    ASSERT_TRUE(Start());
    DrawTestScene();
    TakeFrames();
    app->RedrawNow();
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    const auto& composed = frames[0];

    CSpriteTexture captured;
    captured.Create(0, 0, 1280, 720, -1);
    auto expectCaptureEqualsComposed = [&] {
        ASSERT_EQ(app->Capture(&captured), 1);
        captured.Lock();
        int differences = 0;
        for (int y = 0; y < 720; y += 7)
            for (int x = 0; x < 1280; x += 5) {
                const uint32_t v = *reinterpret_cast<uint32_t*>(captured.GetPixel(x, y));
                if (v != composed.At(x, y)) ++differences;
            }
        captured.Unlock();
        EXPECT_EQ(differences, 0);
    };
    expectCaptureEqualsComposed();

    // In full screen the frame is scaled and letterboxed; the capture is not, and the
    // mapping comes back exactly.
    ASSERT_EQ(app->ToggleFullScreen(), 0);
    const float scaleX = app->m_ScaleX, scaleY = app->m_ScaleY;
    const int offsetX = app->m_OffsetX, offsetY = app->m_OffsetY;
    ASSERT_NE(scaleX, 1.0f);
    expectCaptureEqualsComposed();
    EXPECT_EQ(app->m_ScaleX, scaleX);
    EXPECT_EQ(app->m_ScaleY, scaleY);
    EXPECT_EQ(app->m_OffsetX, offsetX);
    EXPECT_EQ(app->m_OffsetY, offsetY);
    // The next frame is drawn with the full-screen mapping again: 1.5 times larger, 60
    // rows down.
    app->RedrawNow();
    frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Rgb(frames[0].At(5, 30)), 0u);          // letterbox bar
    EXPECT_EQ(Rgb(frames[0].At(5, 61)), 0xFF0000u);
    EXPECT_EQ(Rgb(frames[0].At(1000, 61)), 0x00FF00u);  // 1000 / 1.5 = 666 ≥ 640
}

namespace {

// A sprite whose drawing fails with an exception while asked to.
class ThrowingSprite : public CSpriteLayer {
public:
    ThrowingSprite() : CSpriteLayer(0) {}
    void Draw(ILayer* target) override {
        if (throwing) throw CExecException("drawing failed");
        CSpriteLayer::Draw(target);
    }
    bool throwing = false;
};

}  // namespace

TEST_F(RendererTest, ACaptureThatThrowsIsFollowedByFramesOfTheScene) {
    ASSERT_TRUE(Start());
    ThrowingSprite broken;
    broken.Create(0, 0, 16, 16, 2);
    broken.Show();
    broken.throwing = true;
    CSpriteTexture captured;
    captured.Create(0, 0, 1280, 720, -1);
    const float scaleX = app->m_ScaleX;
    EXPECT_EQ(app->Capture(&captured), 0);
    EXPECT_EQ(app->m_ScaleX, scaleX);

    // The next frames show the scene, on screen.
    broken.throwing = false;
    for (uint32_t colour : {0xFF0000FFu, 0xFF00FF00u}) {
        app->GetPrimaryLayer()->FillRect(0, 0, 1280, 720, colour, 1);
        TakeFrames();
        app->RedrawNow();
        auto frames = TakeFrames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(Rgb(frames[0].At(640, 360)), colour & 0xFFFFFF);
    }
    // And a capture works again.
    EXPECT_EQ(app->Capture(&captured), 1);
}

TEST_F(RendererTest, RedrawFromAnotherThreadIsShownAtTheMainThreadsNextPump) {
    ASSERT_TRUE(Start());
    plat::Screen* screen = plat::Screen::Get();
    ASSERT_NE(screen, nullptr);
    app->GetPrimaryLayer()->FillRect(0, 0, 1280, 720, 0xFF2040C0, 1);
    const uint64_t before = screen->PublishedFrames();
    plat::Thread worker;
    ASSERT_TRUE(worker.Start([this] {
        RedrawNow();
        return 0u;
    }));
    worker.Join();
    EXPECT_EQ(screen->PublishedFrames(), before + 1);
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FALSE(frames[0].mainThread);

    Pump();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(screen->ReadPixels(&pixels, &width, &height));
    const int band = plat::Window::Main()->MenuBandHeight();
    EXPECT_EQ(Rgb(pixels[static_cast<size_t>(band + 300) * width + 400]), 0x2040C0u);
}

TEST_F(RendererTest, LostDeviceIsResetAndTheNextFrameDrawn) {
    ASSERT_TRUE(Start());
    app->GetPrimaryLayer()->FillRect(0, 0, 1280, 720, 0xFF336699, 1);
    CDirect3DDevice holder;
    holder.Get()->SimulateLoss(true);  // as when SDL's renderer was reset
    app->RedrawNow();                   // the present finds the device lost
    EXPECT_TRUE(app->GetState() & CDirect3DApp::STATE_LOST);
    app->RedrawNow();  // resets; the frame after the reset is skipped
    EXPECT_TRUE(TakeFrames().empty());
    app->RedrawNow();
    EXPECT_FALSE(app->GetState() & CDirect3DApp::STATE_LOST);
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Rgb(frames[0].At(640, 360)), 0x336699u);
    EXPECT_TRUE(app->GetState() & CDirect3DApp::STATE_RESTORED);
}

TEST_F(RendererTest, FullScreenRoundTripRestoresTheWindow) {
    ASSERT_TRUE(Start());
    CPelmorView* view = FindView();
    plat::Rect before;
    view->GetWindowRect(&before);
    ASSERT_NE(view->CWindow::GetMenu(), nullptr);

    ASSERT_EQ(GetRenderControl()->ToggleFullScreen(), 0);
    EXPECT_EQ(app->GetDisplayMode(), 2);
    EXPECT_EQ(view->CWindow::GetMenu(), nullptr);  // no band in full screen
    EXPECT_TRUE(gfx::IsDesktopFullScreen(view->GetHandle()));
    plat::Rect client;
    view->GetClientRect(&client);
    EXPECT_EQ(app->GetBackBufferDesc().Width, static_cast<uint32_t>(client.Width()));

    ASSERT_EQ(GetRenderControl()->ToggleFullScreen(), 0);
    EXPECT_EQ(app->GetDisplayMode(), 0);
    EXPECT_FALSE(gfx::IsDesktopFullScreen(view->GetHandle()));
    EXPECT_EQ(view->CWindow::GetMenu(), view->GetOwnMenu());
    plat::Rect after;
    view->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(app->GetDrawGate(), 3u);
    app->RedrawNow();
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, 1280);
}

TEST_F(RendererTest, FailedResetLeavesThePreviousModeAndOnResizeFollowsTheClient) {
    ASSERT_TRUE(Start());
    CPelmorView* view = FindView();
    // A switch to a full screen larger than the device can draw fails: the flags go back.
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 9000, 9000)}, false);
    app->Release();
    ASSERT_EQ(app->Initialize(), 1);
    EXPECT_EQ(app->ToggleFullScreen(), D3DAPPERR_RESETFAILED);
    EXPECT_EQ(app->GetDisplayMode(), 0);
    EXPECT_EQ(app->GetDrawGate(), 3u);

    // A new client size: the back buffer follows, the mapping scales.
    {
        CCriticalSectionLock lock(&RenderLock);
        view->GetHandle()->SetClientSize(640, 360);
        EXPECT_EQ(app->OnResize(), 0);
    }
    EXPECT_EQ(app->GetBackBufferDesc().Width, 640u);
    EXPECT_FLOAT_EQ(app->m_ScaleX, 2.0f);
    EXPECT_EQ(app->OnResize(), 0);  // unchanged: nothing to do
    app->GetPrimaryLayer()->FillRect(0, 0, 1280, 720, 0xFF0000FF, 1);
    app->GetPrimaryLayer()->FillRect(640, 0, 640, 720, 0xFF00FF00, 1);
    TakeFrames();
    app->RedrawNow();
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, 640);
    EXPECT_EQ(Rgb(frames[0].At(319, 10)), 0x0000FFu);
    EXPECT_EQ(Rgb(frames[0].At(320, 10)), 0x00FF00u);
}

TEST_F(RendererTest, VSyncWaitDropsFramesOutsideTheVerticalBlank) {
    SetConfig({{"/Direct3D/VSyncWait", 1}});
    ASSERT_TRUE(Start());
    gfx::test_hooks::SetRasterStatus(true, false);
    app->RedrawNow();
    EXPECT_TRUE(TakeFrames().empty());
    gfx::test_hooks::SetRasterStatus(true, true);
    app->RedrawNow();
    EXPECT_EQ(TakeFrames().size(), 1u);
    gfx::test_hooks::SetRasterStatus(false, false);  // no raster to read: presented
    app->RedrawNow();
    EXPECT_EQ(TakeFrames().size(), 1u);
}

TEST_F(RendererTest, AStoredWindowSizeIsDrawnAtItsClientSize) {
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 2560, 1440)}, false);
    SetConfig({{"/Screen/Window/Width", 1920}, {"/Screen/Window/Height", 1080}});
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->GetBackBufferDesc().Width, 1920u);
    EXPECT_EQ(app->GetBackBufferDesc().Height, 1080u);
    EXPECT_FLOAT_EQ(app->m_ScaleX, 1280.0f / 1920.0f);
    DrawTestScene();
    TakeFrames();
    app->RedrawNow();
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Rgb(frames[0].At(1900, 1070)), 0xFFFFFFu);  // the picture fills the client
}
