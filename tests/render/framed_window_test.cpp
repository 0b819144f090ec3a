// The main window under a window manager (Xvfb with openbox), which puts a frame around
// it in a window and takes the frame away in full screen: going to full screen and back
// leaves the client area, and so the picture, at its size. Skipped when Xvfb or openbox
// is not installed.
#include <gtest/gtest.h>

#include <memory>

#include "app/pelmor_view.h"
#include "platform/sync.h"
#include "tests/render/renderer_fixture.h"
#include "tests/support/xvfb.h"

namespace {

class FramedWindowTest : public RendererFixture {
protected:
    void SetUp() override {
        server = std::make_unique<testing_support::Xvfb>();
        if (!server->Running()) GTEST_SKIP() << "Xvfb is not available";
        manager = std::make_unique<testing_support::WindowManager>(server->Display());
        if (!manager->Running()) GTEST_SKIP() << "openbox is not available";
        useDisplay = std::make_unique<testing_support::UseXDisplay>(server->Display());
        RendererFixture::SetUp();
    }
    void TearDown() override {
        if (useDisplay) RendererFixture::TearDown();
        useDisplay.reset();
        manager.reset();
        server.reset();
    }
    // The window manager answers in its own time: messages are pumped meanwhile.
    void Settle() {
        for (int i = 0; i < 25; ++i) {
            Pump();
            plat::Sleep(20);
        }
    }

    std::unique_ptr<testing_support::Xvfb> server;
    std::unique_ptr<testing_support::WindowManager> manager;
    std::unique_ptr<testing_support::UseXDisplay> useDisplay;
};

}  // namespace

TEST_F(FramedWindowTest, FullScreenRoundTripsKeepTheClientAreasSize) {
    ASSERT_TRUE(Start());
    CPelmorView* view = FindView();
    Settle();
    plat::Rect client;
    view->GetClientRect(&client);
    ASSERT_EQ(client.Width(), 1280);
    ASSERT_EQ(client.Height(), 720);
    int left = 0, top = 0, right = 0, bottom = 0;
    view->GetHandle()->FrameSizes(&left, &top, &right, &bottom);
    ASSERT_GT(top, 0) << "the window manager gave the window no frame";

    for (int trip = 1; trip <= 10; ++trip) {
        SCOPED_TRACE(trip);
        view->Maximize();
        Settle();
        ASSERT_EQ(app->GetDisplayMode(), 2);
        view->Restore();
        Settle();
        ASSERT_EQ(app->GetDisplayMode(), 0);
        view->GetClientRect(&client);
        EXPECT_EQ(client.Width(), 1280);
        EXPECT_EQ(client.Height(), 720);
    }
}
