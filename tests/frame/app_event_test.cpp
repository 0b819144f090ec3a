/*
 * Runs CAppEvent::Pump against a recording host and checks which requests are served, in what
 * order, and which stay waiting. Requests come as bits set on the event, or as bits of the view's
 * status word for the pop-up menu. A dialog handler clears the bit it serves, so a bit left after
 * Pump is a request still pending. The other fields of the host are conditions that hold requests
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/app_event.h"

namespace {

// A host that records what the event service does and clears the bits it serves, as the
// real dialogs do.
struct FakeHost : IAppEventHost {
    // Besides 1, the tests use 2 for a view that is closing, 4 to ask for the pop-up menu and 8 to
    // have it hidden. Pump gets a pointer to this field and clears 4 and 8 itself once they are
    // served.
    unsigned view = 1;  // active
    bool hasView = true;
    bool popUpVisible = false;
    bool hasHub = false;
    // Bits of the dialogs already open. They count only while hasHub is set, since GetHubLock
    // answers false otherwise and leaves its argument alone.
    unsigned hubLock = 0;
    bool hasStatus = true;
    unsigned status = 1;
    int topPage = 0;
    // Not owned. SetUp must set it before Pump runs, because the dialog handlers clear their bits
    // through it.
    CAppEvent* event = nullptr;
    std::vector<std::string> log;

    unsigned* ViewStatus() override { return hasView ? &view : nullptr; }
    bool IsPopUpMenuVisible() override { return popUpVisible; }
    void ShowPopUpMenu() override { popUpVisible = true, log.push_back("show"); }
    void HidePopUpMenuWindow() override { popUpVisible = false, log.push_back("hide"); }
    bool GetHubLock(unsigned* lock) override { return hasHub && (*lock = hubLock, true); }
    bool GetStatusWord(unsigned* word) override { return hasStatus && (*word = status, true); }
    int GetTopPage() override { return topPage; }
    void RedrawIfRenderControl() override { log.push_back("redraw"); }
    void ConfirmExit() override { log.push_back("exit"), event->Clear(CAppEvent::kExit); }
    void RunSystemScreens(int page) override {
        log.push_back("config" + std::to_string(page));
        event->Clear(CAppEvent::kConfig);
    }
    void ConfirmReturn() override { log.push_back("return"), event->Clear(CAppEvent::kReturn); }
    void OpenWindowModeDialog() override { log.push_back("window"), event->Clear(CAppEvent::kWindowMode); }
};

class AppEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        event.Create();
        host.event = &event;
    }
    void TearDown() override { event.Release(); }
    CAppEvent event;
    FakeHost host;
};

}  // namespace

TEST_F(AppEventTest, ServesRequestsInTheOrderExitReturnConfigWindow) {
    // The bits are set together, so the order of serving comes from Pump alone.
    event.Set(CAppEvent::kExit | CAppEvent::kConfig | CAppEvent::kReturn | CAppEvent::kWindowMode);
    event.Pump(host);
    EXPECT_EQ(host.log, (std::vector<std::string>{"exit", "return", "config0", "window"}));
    EXPECT_EQ(event.Get(), 0u);
}

TEST_F(AppEventTest, NothingWhileInactiveOrClosing) {
    event.Set(CAppEvent::kExit);
    host.view = 0;
    event.Pump(host);
    // Closing outweighs active: with both bits set nothing is served, yet the exit request is
    // kept.
    host.view = 1 | 2;
    event.Pump(host);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(event.Get(), CAppEvent::kExit);
}

TEST_F(AppEventTest, AnOpenDialogIsNotOpenedTwice) {
    host.hasHub = true;
    host.hubLock = CAppEvent::kExit;  // the exit confirmation is open already
    event.Set(CAppEvent::kExit);
    event.Pump(host);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(event.Get(), CAppEvent::kExit);
}

TEST_F(AppEventTest, ConfigurationOpensTheTopPageAndAnyOtherValueNothing) {
    struct Case {
        // Pages 0 and 1 have a screen, while 2 and -1 have none. For those RunSystemScreens is not
        // called, so the configuration bit must be cleared by Pump itself, or it would stay
        // pending for good.
        int topPage;
        std::vector<std::string> served;
    } cases[] = {{0, {"config0", "window"}}, {1, {"config1", "window"}}, {2, {"window"}}, {-1, {"window"}}};
    for (const Case& c : cases) {
        host.log.clear();
        host.topPage = c.topPage;
        // A window-settings request behind it is served too: nothing stays stuck.
        event.Set(CAppEvent::kConfig | CAppEvent::kWindowMode);
        event.Pump(host);
        EXPECT_EQ(host.log, c.served) << c.topPage;
        EXPECT_EQ(event.Get(), 0u) << c.topPage;
    }
}

TEST_F(AppEventTest, PopUpMenuRequests) {
    host.view = 1 | 4;
    host.status = 0;  // the status word lacks bit 1: the menu may not show
    event.Pump(host);
    EXPECT_FALSE(host.popUpVisible);
    // A show request that cannot be served yet keeps its bit 4, and the next Pump serves it once
    // the status word allows.
    EXPECT_EQ(host.view, 1u | 4u);
    host.status = 1;
    event.Pump(host);
    EXPECT_TRUE(host.popUpVisible);
    EXPECT_EQ(host.view, 1u);
    host.view = 1 | 8;
    event.Pump(host);
    EXPECT_FALSE(host.popUpVisible);
    EXPECT_EQ(host.view, 1u);
    // Hiding also redraws the render control, after the menu has gone; showing does not.
    EXPECT_EQ(host.log, (std::vector<std::string>{"show", "hide", "redraw"}));
}

TEST_F(AppEventTest, ShowRequestWaitsWhileTheWindowSettingsDialogIsOpen) {
    host.hasHub = true;
    host.hubLock = 8;
    host.view = 1 | 4;
    event.Pump(host);  // must return, not spin
    EXPECT_FALSE(host.popUpVisible);
    EXPECT_EQ(host.view, 1u | 4u);
}

TEST_F(AppEventTest, ServingARequestHidesThePopUpMenuFirst) {
    host.popUpVisible = true;
    host.view = 1 | 8;
    event.Set(CAppEvent::kReturn);
    event.Pump(host);
    // The view's own bits are handled before the event's, so the menu is gone and the picture
    // redrawn by the time the return dialog opens.
    EXPECT_EQ(host.log, (std::vector<std::string>{"hide", "redraw", "return"}));
}
