// GameHarness: the built sample game, run in the test's own process, headless, in a time
// of its own.
//
// The game runs on a thread of its own, which is the program's main thread while it runs:
// SDL's dummy video, the sound mixed by hand, no task thread. Its clock is the test clock,
// and it moves only when the game waits: each Sleep of the game's main thread lets that
// many milliseconds pass (a Sleep(0), as a busy wait takes it, a hundredth of one), and
// with every millisecond the task list's due tasks run on the game's thread and the
// sound is mixed. So timing is exact and repeatable: a frame presented at a time is the
// same on every run.
//
// The test drives the game in steps. RunUntil lets it run until its clock reads a time
// and pauses it there, before it does anything at that time. While it is paused the
// test may look at the last frame the game presented, give it input (which it sees from
// then on: a click is a press now and a release a little later), call into it on its
// own thread, and read what it showed in message boxes.
//
//   GameHarness game;
//   game.SetStartScript(source);         // optional: a start-up script of the test's own
//   game.StartAtTitle();                 // optional: the sample's title, not its story
//   ASSERT_TRUE(game.Start());
//   game.RunUntil(2000);
//   EXPECT_EQ(game.LastFrame().At(640, 600), ...);
//   game.Click(640, 600);
//   game.RunFor(500);
//
// Times are milliseconds since Start. Coordinates are the game's (the 1280 × 720 screen).
// One harness runs at a time in a process.
//
// UseRealWindow puts the same game on the platform's real back ends: a window on an X
// server, and optionally SDL's own sound output. The clock, the input and the frames
// kept stay the harness's, so a run there can be held against a headless one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/frame_sink.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class GameHarness {
public:
    using Frame = plat::gfx::frame_sink::Frame;

    // A private copy of the sample game's folder: its data-version file, its archives
    // and a save folder with an installation record that names the copy. The game's
    // own folder is never written.
    GameHarness();
    // The same in the caller's folder `folder`, which is kept afterwards with its saves:
    // a later harness on it plays on from them, as a player's next start does.
    explicit GameHarness(const std::string& folder);
    // Ends a game that still runs (as Quit does) and waits for its thread.
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Before Start. A setting of the user configuration, applied after the game has read
    // its settings and before its start-up.
    void SetConfig(const std::string& path, int32_t value);
    // A loose file in the game's folder, which the game finds before an archive member of
    // the same name.
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // The sample game starts at its story, where its start-up script would go on to the
    // title (sample_game_start.h); this makes it start at the title, as a player's does.
    void StartAtTitle();
    // The start goes on to the sample's script `name` ("choice.mes", say).
    void StartAtScript(const std::string& name);
    // The start-up script, assembled from mestool source, as a loose "start.mes".
    void SetStartScript(const std::string& source);
    const TempDir& Folder() const { return m_Folder; }
    // Before Start. The game's window on the X server `display` (SDL's x11 video driver,
    // its software renderer) rather than SDL's dummy driver; with `realSound` its sound
    // goes to SDL's own output (the driver SDL_AUDIODRIVER names, else the first that
    // opens) in real time, and TakeSound has nothing.
    void UseRealWindow(const std::string& display, bool realSound);

    // Starts the game and runs it until it first waits: its start-up is done and its
    // first script has begun. False (with the reason as a test failure) when start-up
    // failed; true also when the game ended before it first waited.
    bool Start();
    // Runs the game until its clock reads `time`, or it ends.
    void RunUntil(uint32_t time);
    void RunFor(uint32_t ms) { RunUntil(Now() + ms); }
    // Runs the game a millisecond at a time until `condition` (called on the game's
    // thread) holds; false when it still does not after `limitMs`, or the game ended.
    bool RunUntil(const std::function<bool()>& condition, uint32_t limitMs);
    uint32_t Now() const;
    // The game's main loop has returned and its exit has run.
    bool Ended() const;

    // The last frame the game presented, its time, and how many it presented.
    // The frame is the harness's own, not a copy: it stays as it is while the game is
    // paused and inside a RunUntil condition, and changes as the game runs on. Copy it to
    // keep it across a run.
    const Frame& LastFrame() const;
    uint32_t LastFrameTime() const;
    uint64_t FramesPresented() const;

    // Input. A click or key press is held for `holdMs` and then released.
    void MoveMouse(int x, int y);
    void Click(int x, int y, uint32_t holdMs = 80);
    void RightClick(int x, int y, uint32_t holdMs = 80);
    // A left click whose press and release reach the game in one message pump, as
    // synthetic input and some remote desktops deliver them.
    void ClickWithinOnePump(int x, int y);
    // One notch of the mouse wheel at (x, y): up (away from the player) when `up`.
    void Wheel(int x, int y, bool up);
    // Keys by Windows virtual-key code (VK_RETURN, VK_LCONTROL, ...).
    void PressKey(unsigned virtualKey, uint32_t holdMs = 80);
    void HoldKey(unsigned virtualKey);
    void ReleaseKey(unsigned virtualKey);
    // Text typed into the input method (UTF-8), which the game receives as one finished
    // composition.
    void TypeText(const std::string& utf8);

    // Runs `call` on the game's thread while it is paused, and waits for it.
    void OnGameThread(const std::function<void()>& call);
    // In a real window, while paused: shows the newest frame in the window now, as the
    // game's next message pump would, and returns where the client area's top-left lies
    // on the X screen.
    plat::Point ShowNewestFrame();

    // The message boxes the game showed since the last call.
    std::vector<plat::message_box_recorder::Record> TakeMessageBoxes();
    // The sound mixed since the last call: interleaved stereo, 44.1 kHz, 16-bit.
    std::vector<int16_t> TakeSound();

    // The player's click on the window's close box (nothing while the close command is
    // greyed): the game asks its own exit confirmation.
    void CloseBox();
    // Closes the game's window at once, as the session's end does, without the game's
    // confirmation, and runs the game until it has ended; false when it still runs after
    // `limitMs`.
    bool Quit(uint32_t limitMs = 10000);

    class State;

private:
    // Fills the game's folder from the sample game's build.
    void MakeGameFolder();
    // A button pressed at (x, y) and released after holdMs.
    void Press(int x, int y, uint32_t holdMs, uint32_t down, uint32_t up, uintptr_t buttons);
    // Sets an environment variable for the game's run; the destructor puts it back.
    void SetEnvironment(const char* name, const std::string& value);

    TempDir m_Folder;
    std::unique_ptr<State> m_State;
    std::string m_PreviousFolder;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_PreviousEnvironment;
    std::string m_Display;
    bool m_RealSound = false;
};

}  // namespace testing_support
