// The display modes of the main window: every switch from every mode, the resume in
// full screen at start, the busy guard and the sizes the window may take.
#include <gtest/gtest.h>

#include "core/config_accessors.h"
#include "frame/display.h"
#include "tests/frame/view_fixture.h"

namespace {

enum class From { Window, FullScreen, MinimizedFromWindow, MinimizedFromFullScreen };
enum class Act { Minimize, Maximize, Restore, AltEnter, SizeMinimized, SizeMaximized, SizeRestored, ScMinimize, ScMaximize, ScRestore };

struct Row {
    From from;
    Act act;
    int mode;         // the display mode after the action
    int status;       // "/Screen/Status" after it
    bool fromFull;    // minimised from full screen, after it
    int toggles;      // window/full-screen switches of the renderer during it
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "from " << static_cast<int>(r.from) << " act " << static_cast<int>(r.act);
}

class DisplayTransition : public ViewFixture, public testing::WithParamInterface<Row> {
protected:
    void Act(::Act act) {
        switch (act) {
        case Act::Minimize: view->Minimize(); break;
        case Act::Maximize: view->Maximize(); break;
        case Act::Restore: view->Restore(); break;
        case Act::AltEnter: plat::PostMessage(hwnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29)); break;
        case Act::SizeMinimized: Send(WM_SIZE, SIZE_MINIMIZED); break;
        case Act::SizeMaximized: Send(WM_SIZE, SIZE_MAXIMIZED); break;
        case Act::SizeRestored: Send(WM_SIZE, SIZE_RESTORED); break;
        case Act::ScMinimize: Send(WM_SYSCOMMAND, SC_MINIMIZE | 2); break;  // low bits are ignored
        case Act::ScMaximize: Send(WM_SYSCOMMAND, SC_MAXIMIZE); break;
        case Act::ScRestore: Send(WM_SYSCOMMAND, SC_RESTORE); break;
        }
        Drain();
    }
};

TEST_P(DisplayTransition, EndsInTheModeOfTheTable) {
    const Row& row = GetParam();
    SwitchingRenderer renderer;
    SetRenderControl(&renderer);
    switch (row.from) {
    case From::Window: break;
    case From::FullScreen: view->Maximize(); break;
    case From::MinimizedFromWindow: view->Minimize(); break;
    case From::MinimizedFromFullScreen:
        view->Maximize();
        view->Minimize();
        break;
    }
    Drain();
    renderer.toggles = 0;
    Act(row.act);
    EXPECT_EQ(view->GetDisplayMode(), row.mode);
    EXPECT_EQ(GetConfigInt("/Screen/Status", 0), row.status);
    EXPECT_EQ(view->GetDisplay()->WasMinimizedFromFullScreen(), row.fromFull);
    EXPECT_EQ(renderer.toggles, row.toggles);
    EXPECT_FALSE(view->GetDisplay()->IsBusy());
}

constexpr int W = CDisplay::kWindow, F = CDisplay::kFullScreen, M = CDisplay::kMinimized;

INSTANTIATE_TEST_SUITE_P(Table, DisplayTransition, testing::Values(
    // In a window (nothing stored yet).
    Row{From::Window, Act::Minimize, M, 3, false, 0},
    Row{From::Window, Act::Maximize, F, 2, false, 1},
    Row{From::Window, Act::Restore, W, 0, false, 0},
    Row{From::Window, Act::AltEnter, F, 2, false, 1},
    Row{From::Window, Act::SizeMinimized, M, 3, false, 0},
    Row{From::Window, Act::SizeMaximized, F, 2, false, 1},
    Row{From::Window, Act::SizeRestored, W, 0, false, 0},
    Row{From::Window, Act::ScMinimize, M, 3, false, 0},
    Row{From::Window, Act::ScMaximize, F, 2, false, 1},
    Row{From::Window, Act::ScRestore, W, 0, false, 0},
    // In full screen: the view's Restore and Alt+Enter go to the window; the system's
    // restore enters the full screen again, with the settings of now.
    Row{From::FullScreen, Act::Minimize, M, 3, true, 1},
    Row{From::FullScreen, Act::Maximize, F, 2, false, 0},
    Row{From::FullScreen, Act::Restore, W, 1, false, 1},
    Row{From::FullScreen, Act::AltEnter, W, 1, false, 1},
    Row{From::FullScreen, Act::SizeMinimized, M, 3, true, 1},
    Row{From::FullScreen, Act::SizeMaximized, F, 2, false, 0},
    Row{From::FullScreen, Act::SizeRestored, F, 2, false, 0},
    Row{From::FullScreen, Act::ScMinimize, M, 3, true, 1},
    Row{From::FullScreen, Act::ScRestore, F, 2, false, 2},
    // Minimised from the window.
    Row{From::MinimizedFromWindow, Act::Minimize, M, 3, false, 0},
    Row{From::MinimizedFromWindow, Act::Maximize, F, 2, false, 1},
    Row{From::MinimizedFromWindow, Act::Restore, W, 1, false, 0},
    Row{From::MinimizedFromWindow, Act::AltEnter, M, 3, false, 0},
    Row{From::MinimizedFromWindow, Act::SizeRestored, W, 1, false, 0},
    Row{From::MinimizedFromWindow, Act::ScRestore, W, 1, false, 0},
    // Minimised from full screen: every restore returns to full screen.
    Row{From::MinimizedFromFullScreen, Act::Minimize, M, 3, true, 0},
    Row{From::MinimizedFromFullScreen, Act::Maximize, F, 2, false, 1},
    Row{From::MinimizedFromFullScreen, Act::Restore, F, 2, false, 1},
    Row{From::MinimizedFromFullScreen, Act::AltEnter, M, 3, true, 0},
    Row{From::MinimizedFromFullScreen, Act::SizeRestored, F, 2, false, 1},
    Row{From::MinimizedFromFullScreen, Act::ScRestore, F, 2, false, 1}));

}  // namespace

TEST_F(ViewFixture, AStoredFullScreenStatusStartsInAWindowThenSwitchesOnceMessagesFlow) {
    SwitchingRenderer renderer;
    CInput::Release();
    view->Release();
    DeleteView();
    SetConfigInt("/Screen/Status", 2);
    view = GetView();
    view->Create();
    hwnd = view->GetHandle();
    SetRenderControl(&renderer);
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kWindow);
    Drain();
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kFullScreen);
    EXPECT_EQ(renderer.toggles, 1);
}

TEST_F(ViewFixture, WhileASwitchRunsEveryEntryPointReturnsAtOnce) {
    SwitchingRenderer renderer;
    SetRenderControl(&renderer);
    view->GetDisplay()->SetBusy(true);
    view->Maximize();
    Send(WM_SIZE, SIZE_MAXIMIZED);
    Send(WM_SYSCOMMAND, SC_MINIMIZE);
    view->GetDisplay()->Restore();
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kWindow);
    EXPECT_EQ(renderer.toggles, 0);
    view->GetDisplay()->SetBusy(false);
}

TEST_F(ViewFixture, AFailedSwitchKeepsTheModeOfTheRendererAndStoresNothing) {
    // No renderer: the switch to full screen cannot be made.
    view->Maximize();
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kWindow);
    EXPECT_EQ(GetConfigInt("/Screen/Status", 0), 0);
}

namespace {

// A renderer whose next switches fail: most failures leave it where it was, some (out of
// video memory) leave it switched.
struct FailingRenderer : IRenderControl {
    CCriticalSection lock;
    bool fullScreen = false;
    int failures = 0;
    bool switchesAnyway = false;
    ICriticalSection* GetRenderLock() override { return &lock; }
    void RedrawNow() override {}
    int32_t ToggleFullScreen() override {
        if (failures == 0 || switchesAnyway) fullScreen = !fullScreen;
        if (failures == 0) return 0;
        --failures;
        return static_cast<int32_t>(0x8200000Du);
    }
    bool IsFullScreenMode() override { return fullScreen; }
};

}  // namespace

TEST_F(ViewFixture, AltEnterAfterAFailedSwitchSwitchesTheRightWay) {
    FailingRenderer renderer;
    SetRenderControl(&renderer);
    // Alt+Enter, then the mode it left, which the renderer must share.
    auto altEnter = [&] {
        plat::PostMessage(hwnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
        Drain();
        EXPECT_EQ(view->GetDisplayMode() == CDisplay::kFullScreen, renderer.fullScreen);
        return view->GetDisplayMode();
    };
    // A failed switch to full screen, then one that works.
    renderer.failures = 1;
    EXPECT_EQ(altEnter(), CDisplay::kWindow);
    EXPECT_EQ(altEnter(), CDisplay::kFullScreen);
    // Failing on the way back: still full screen, and the next one goes to the window.
    renderer.failures = 1;
    EXPECT_EQ(altEnter(), CDisplay::kFullScreen);
    EXPECT_EQ(altEnter(), CDisplay::kWindow);
    // A failure that leaves the renderer switched: the mode follows it.
    renderer.failures = 1;
    renderer.switchesAnyway = true;
    EXPECT_EQ(altEnter(), CDisplay::kFullScreen);
}

TEST_F(ViewFixture, TheWindowMayBeSizedBetweenHalfAndTwiceThePicture) {
    MINMAXINFO info{};
    EXPECT_EQ(Send(WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info)), 0);
    plat::Rect smallest = AdjustWindowRect({0, 0, 640, 360}, view->GetStyle(), true);
    plat::Rect largest = AdjustWindowRect({0, 0, 2560, 1440}, view->GetStyle(), true);
    EXPECT_EQ(info.ptMinTrackSize.x, smallest.Width());
    EXPECT_EQ(info.ptMinTrackSize.y, smallest.Height());
    EXPECT_EQ(info.ptMaxTrackSize.x, largest.Width());
    EXPECT_EQ(info.ptMaxTrackSize.y, largest.Height());
}
