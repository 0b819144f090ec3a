#include <SDL.h>
#include <gtest/gtest.h>

#include "core/config_accessors.h"
#include "frame/display.h"
#include "frame/popup_menu.h"
#include "platform/display_connection.h"
#include "tests/frame/view_fixture.h"

namespace {

// WM_SYSKEYDOWN of a key pressed with Alt, as the platform posts it.
void PostAltKey(HWND hwnd, unsigned key) { plat::PostMessage(hwnd, WM_SYSKEYDOWN, key, 1 | (1 << 29)); }

}  // namespace

TEST_F(ViewFixture, MenuStatesFollowTheirRules) {
    upper.status = 4;  // return to title possible, configuration not
    Send(WM_NULL);     // any message refreshes the menu
    plat::Menu* menu = view->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(plat::GetMenuState(menu, 40002), 0u);
    EXPECT_EQ(plat::GetMenuState(menu, 40009), MF_GRAYED);
    EXPECT_EQ(plat::GetMenuState(menu, 40005), MF_CHECKED);  // display mode 1
    EXPECT_EQ(plat::GetMenuState(menu, 40004), 0u);
    SetConfigInt("/Config/OneMes", 1);
    upper.status = 8;
    Send(WM_NULL);
    EXPECT_EQ(plat::GetMenuState(menu, 40007), MF_CHECKED);
    EXPECT_EQ(plat::GetMenuState(menu, 40002), MF_GRAYED);
    EXPECT_EQ(plat::GetMenuState(menu, 40009), 0u);
    // Without a flag set the return item is left as it was.
    upper.hasFlags = false;
    upper.status = 4;
    Send(WM_NULL);
    EXPECT_EQ(plat::GetMenuState(menu, 40002), MF_GRAYED);
    EXPECT_EQ(plat::GetMenuState(menu, 40009), MF_GRAYED);
}

TEST_F(ViewFixture, ExitIsGreyedAndInertWhileTheWindowSettingsDialogIsOpen) {
    upper.hubLock = 8;
    Send(WM_NULL);
    EXPECT_EQ(plat::GetMenuState(view->GetMenu(), 40001), MF_GRAYED);
    EXPECT_EQ(plat::GetMenuState(view->GetMenu(), 40006), MF_GRAYED);
    Send(WM_COMMAND, 40001);                       // the item
    Send(WM_SYSCOMMAND, SC_CLOSE);                 // the close box
    PostAltKey(hwnd, VK_F4);                       // Alt+F4
    Drain();
    EXPECT_EQ(upper.event.Get(), 0u);
    EXPECT_NE(FindView(), nullptr);                // and the window stays
    upper.hubLock = 0;
    Send(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_EQ(upper.event.Get(), CAppEvent::kExit);
}

// The exit confirmation greys the close command of the window's system menu: the close
// box (from the system, or as a command), Alt+F4 and the exit item then ask for nothing.
TEST_F(ViewFixture, AGreyedCloseCommandDropsEveryCloseRequest) {
    plat::Menu* system = plat::GetSystemMenu(hwnd);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(plat::EnableMenuItem(system, SC_CLOSE, MF_GRAYED), 0u);
    plat::DrawMenuBar(hwnd);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    auto requests = [&] {
        SDL_PushEvent(&close);
        Drain();
        Send(WM_SYSCOMMAND, SC_CLOSE);
        plat::DefWindowProc(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        PostAltKey(hwnd, VK_F4);
        Drain();
        Send(WM_COMMAND, 40001);
    };
    requests();
    EXPECT_EQ(plat::GetMenuState(view->GetMenu(), 40001), MF_GRAYED);
    EXPECT_EQ(upper.event.Get(), 0u);
    EXPECT_NE(FindView(), nullptr);
    EXPECT_EQ(*view->GetStatus() & CPelmorView::kClosing, 0u);

    // Enabled again, the close box asks for the exit confirmation.
    plat::EnableMenuItem(system, SC_CLOSE, MF_ENABLED);
    SDL_PushEvent(&close);
    Drain();
    EXPECT_EQ(upper.event.Get(), CAppEvent::kExit);
    EXPECT_EQ(plat::GetMenuState(view->GetMenu(), 40001), 0u);
}

// The pointer put somewhere in the client area is seen there, also once the motion of
// the move itself has come back from the system (the menu band lies above the client).
TEST_F(ViewFixture, APointerPutInTheClientAreaStaysWhereItWasPut) {
    const plat::Point screen = hwnd->ClientToScreen({300, 200});
    plat::SetCursorPos(screen.x, screen.y);
    Drain();
    const plat::Point seen = hwnd->ScreenToClient(plat::GetCursorPos());
    EXPECT_EQ(seen.x, 300);
    EXPECT_EQ(seen.y, 200);
}

TEST_F(ViewFixture, CommandsSetTheirRequestBits) {
    struct Case {
        unsigned command;
        unsigned bit;
    } cases[] = {{40001, CAppEvent::kExit}, {40002, CAppEvent::kReturn}, {40009, CAppEvent::kConfig},
                 {40006, CAppEvent::kWindowMode}};
    for (const Case& c : cases) {
        upper.event.Clear(0xFFFFFFFF);
        Send(WM_COMMAND, c.command);
        EXPECT_EQ(upper.event.Get(), c.bit) << c.command;
    }
    // Before the document has an event word the request is dropped.
    upper.event.Release();
    Send(WM_COMMAND, 40001);
    upper.event.Create();
    EXPECT_EQ(upper.event.Get(), 0u);
}

TEST_F(ViewFixture, F1TogglesAutomaticReadingAndTheMenuFollows) {
    plat::PostMessage(hwnd, WM_KEYDOWN, VK_F1, 1);
    Drain();
    EXPECT_TRUE(IsAutoRead());
    Send(WM_NULL);
    EXPECT_EQ(plat::GetMenuState(view->GetMenu(), 40008), MF_CHECKED);
    plat::PostMessage(hwnd, WM_KEYDOWN, VK_F1, 1);
    Drain();
    EXPECT_FALSE(IsAutoRead());
    Send(WM_COMMAND, 40007);
    EXPECT_TRUE(IsOneMes());
}

TEST_F(ViewFixture, AltEnterSwitchesToFullScreenAndBack) {
    SwitchingRenderer renderer;
    SetRenderControl(&renderer);
    PostAltKey(hwnd, VK_RETURN);
    Drain();
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kFullScreen);
    EXPECT_EQ(GetConfigInt("/Screen/Status", 0), 2);
    PostAltKey(hwnd, VK_RETURN);
    Drain();
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kWindow);
    EXPECT_EQ(renderer.toggles, 2);
    // While minimised it only gives the keyboard back.
    view->Minimize();
    EXPECT_FALSE(input->GetKeyboard()->IsEnabled());
    PostAltKey(hwnd, VK_RETURN);
    Drain();
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kMinimized);
    EXPECT_TRUE(input->GetKeyboard()->IsEnabled());
}

TEST_F(ViewFixture, MinimisingFromFullScreenComesBackToFullScreen) {
    SwitchingRenderer renderer;
    SetRenderControl(&renderer);
    view->Maximize();
    view->Minimize();
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kMinimized);
    EXPECT_TRUE(view->GetDisplay()->WasMinimizedFromFullScreen());
    Send(WM_SIZE, SIZE_RESTORED);  // restored from the taskbar
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kFullScreen);
}

TEST_F(ViewFixture, SystemKeysNeverReachTheWindow) {
    struct Recorder : IWinHook {
        std::vector<uint32_t> seen;
        intptr_t OnMessage(HWND, uint32_t m, uintptr_t, intptr_t) override {
            seen.push_back(m);
            return 0;
        }
    } recorder;
    view->GetHookList().Add(&recorder);
    plat::PostMessage(hwnd, WM_SYSKEYDOWN, 'A', 1 | (1 << 29));
    plat::PostMessage(hwnd, WM_SYSKEYUP, 'A', 1 | (1 << 29));
    plat::PostMessage(hwnd, WM_KEYDOWN, 'A', 1);
    for (int i = 0; i < 3; ++i) Drain();  // a system key ends one pump
    view->GetHookList().Remove(&recorder);
    EXPECT_EQ(std::count(recorder.seen.begin(), recorder.seen.end(), WM_SYSKEYDOWN), 0);
    EXPECT_EQ(std::count(recorder.seen.begin(), recorder.seen.end(), WM_SYSKEYUP), 0);
    EXPECT_EQ(std::count(recorder.seen.begin(), recorder.seen.end(), WM_KEYDOWN), 1);
}

TEST_F(ViewFixture, FullScreenMenuBandShowsAtTheTopEdgeAndHidesBelowIt) {
    SwitchingRenderer renderer;
    SetRenderControl(&renderer);
    view->Maximize();
    ASSERT_EQ(view->GetDisplayMode(), CDisplay::kFullScreen);
    upper.status = 1;  // the document allows the band
    unsigned* status = view->GetStatus();
    *status |= CPelmorView::kActive;
    int band = plat::GetSystemMetrics(SM_CYMENU);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 5));
    EXPECT_FALSE(*status & CPelmorView::kShowPopUp);  // below the top edge (top is 0)
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 0));
    EXPECT_TRUE(*status & CPelmorView::kShowPopUp);
    ServeAppEvents();
    EXPECT_TRUE(view->GetPopUpMenu()->IsVisible());
    EXPECT_EQ(view->GetMenu(), view->GetPopUpMenu()->CWindow::GetMenu());
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, band - 1));
    EXPECT_FALSE(*status & CPelmorView::kHidePopUp);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, band));
    EXPECT_TRUE(*status & CPelmorView::kHidePopUp);
    ServeAppEvents();
    EXPECT_FALSE(view->GetPopUpMenu()->IsVisible());
}

TEST_F(ViewFixture, TheBandsCommandsReachTheView) {
    view->GetPopUpMenu()->OnMessage(nullptr, WM_COMMAND, 40002, 0);
    Drain();
    EXPECT_EQ(upper.event.Get(), CAppEvent::kReturn);
}

TEST_F(ViewFixture, LosingTheDisplayClosesTheMainWindowAsTheSessionsEndWould) {
    plat::display_connection_test::SimulateLoss();
    EXPECT_FALSE(App().IsAlive());  // the pump closed the window: every loop ends
    ASSERT_NE(FindView(), nullptr);
    EXPECT_NE(*FindView()->GetStatus() & CPelmorView::kClosing, 0u);
    EXPECT_FALSE(plat::Window::IsWindow(hwnd));
    // Once: nothing more comes from the pump for it.
    plat::Message msg;
    while (plat::PeekMessage(&msg)) EXPECT_NE(msg.message, static_cast<uint32_t>(WM_CLOSE));
    plat::display_connection_test::Reset();
}
