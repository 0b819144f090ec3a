// Message boxes drawn in the game's window on an X server without core fonts, where the
// desktop's own box cannot be drawn: the box shows its text over the picture, Return
// presses its first button, Escape gives the safe answer, a click its button's; a box
// asked for on another thread is shown by the main thread and answered to the asker.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "app/pelmor_view.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/win_defs.h"
#include "tests/app/config_fixture.h"
#include "tests/support/xvfb.h"

namespace {

void PushKey(SDL_Scancode scancode, SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = key;
    if (plat::Window* main = plat::Window::Main()) e.key.windowID = SDL_GetWindowID(main->Sdl());
    SDL_PushEvent(&e);
}

class MessageBoxWindowTest : public ConfigFixture {
protected:
    void SetUp() override {
        server = std::make_unique<testing_support::Xvfb>(1600, 1000, testing_support::Xvfb::CoreFonts::BuiltInOnly);
        if (!server->Running()) GTEST_SKIP() << "Xvfb is not available";
        useDisplay = std::make_unique<testing_support::UseXDisplay>(server->Display());
        std::string error;
        ASSERT_TRUE(plat::InitVideo(&error)) << error;
        videoUp = true;
        Start();
        view = GetView();
        view->Create();
        view->Show(SW_SHOW);
        plat::message_box_recorder::Disable();
    }
    void TearDown() override {
        plat::message_box_recorder::Enable();
        plat::dialog_test::SetIdleHook(nullptr);
        if (FindView()) {
            FindView()->Release();
            DeleteView();
        }
        if (videoUp) plat::QuitVideo();
        useDisplay.reset();
        server.reset();
    }
    // Lets the server map and expose what was drawn.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            g_App.PumpMessages();
            plat::Screen::Get()->Present();
            SDL_Delay(20);
        }
    }
    // Runs a box whose idle turns go to `act` (given the box's window) until it ends.
    int RunBox(const std::string& text, unsigned type, std::function<void(plat::Window*)> act) {
        plat::dialog_test::SetIdleHook(std::move(act));
        const int answer = g_App.MessageBox(text, type);
        plat::dialog_test::SetIdleHook(nullptr);
        return answer;
    }

    std::unique_ptr<testing_support::Xvfb> server;
    std::unique_ptr<testing_support::UseXDisplay> useDisplay;
    bool videoUp = false;
    CPelmorView* view = nullptr;
};

}  // namespace

TEST_F(MessageBoxWindowTest, TheBoxShowsItsTextInTheWindowAndReturnAnswersTheFirstButton) {
    const std::string png = std::string(std::getenv("VESS_BINARY_DIR") ? std::getenv("VESS_BINARY_DIR") : ".") + "/message_box.png";
    testing_support::Screenshot shot;
    bool taken = false;
    plat::Rect box;
    plat::Point origin;
    int turns = 0;
    const int answer = RunBox("セーブデータの書き込みに失敗しました。\nもう一度試しますか？", MB_YESNO, [&](plat::Window* dialog) {
        if (turns++ > 0) return;
        Settle();
        box = dialog->ChildRect();
        origin = view->GetHandle()->ClientToScreen({0, 0});
        taken = testing_support::TakeScreenshot(server->Display(), png, &shot);
        PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    });
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    g_App.PumpMessages();
    EXPECT_EQ(answer, IDYES);
    ASSERT_TRUE(taken);

    // The box's face is light over the black picture, with the dark strokes of its text
    // in its upper part (the text's two lines above the buttons).
    int light = 0, dark = 0, samples = 0;
    for (int y = origin.y + box.top + 12; y < origin.y + box.top + 52; ++y)
        for (int x = origin.x + box.left + 12; x < origin.x + box.right - 12; ++x) {
            const uint32_t c = shot.At(x, y);
            const int grey = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
            ++samples;
            if (grey > 0xC0) ++light;
            if (grey < 0x50) ++dark;
        }
    EXPECT_GT(light, samples / 2) << "see " << png;
    EXPECT_GT(dark, 100) << "see " << png;
    // The picture around it stays as it was.
    EXPECT_EQ(shot.At(origin.x + 20, origin.y + 700), 0u) << "see " << png;
}

TEST_F(MessageBoxWindowTest, EscapeGivesTheSafeAnswerAndAClickItsButtons) {
    struct Case {
        unsigned type;
        bool escape;   // else a click on `button`
        int button;
        int expected;
    } cases[] = {
        {MB_YESNO, true, 0, IDNO},           {MB_OKCANCEL, true, 0, IDCANCEL}, {MB_OK, true, 0, IDOK},
        {MB_ABORTRETRYIGNORE, true, 0, IDABORT}, {MB_YESNO, false, IDNO, IDNO}, {MB_YESNOCANCEL, false, IDYES, IDYES},
        {MB_RETRYCANCEL, false, IDRETRY, IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.escape ? " Escape" : " click ") << c.button);
        int turns = 0;
        const int answer = RunBox("確認", c.type, [&](plat::Window* dialog) {
            if (turns++ > 0) return;
            if (c.escape)
                PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
            else
                plat::ClickDlgItem(dialog, c.button);
        });
        if (c.escape) PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
        g_App.PumpMessages();
        EXPECT_EQ(answer, c.expected);
    }
}

TEST_F(MessageBoxWindowTest, ABoxAskedForOnAnotherThreadIsAnsweredToIt) {
    plat::dialog_test::SetIdleHook([](plat::Window* dialog) { plat::ClickDlgItem(dialog, IDYES); });
    std::atomic<int> answer{0};
    std::thread asker([&] { answer = plat::ShowMessageBox("from the task thread", "t", MB_YESNO, nullptr); });
    // The main thread's pump serves it.
    for (int i = 0; i < 500 && answer == 0; ++i) {
        g_App.PumpMessages();
        SDL_Delay(10);
    }
    asker.join();
    plat::dialog_test::SetIdleHook(nullptr);
    EXPECT_EQ(answer, IDYES);
}
