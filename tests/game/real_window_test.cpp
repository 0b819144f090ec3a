// The sample game on the platform's real back ends, held against its headless run: the
// same input at the same clock readings, and at three checkpoints (the title, her line
// with her face, the save page) the X server's window shows exactly the frame that the
// headless run composed. With a sound server, the game's sound also reaches it through
// SDL's real audio driver where the headless mix has sound, and none where it is silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "tests/game/frame_probe.h"
#include "tests/support/game_harness.h"
#include "tests/support/sound_server.h"
#include "tests/support/xvfb.h"
#include "tools/akbtool/png_io.h"

using testing_support::GameHarness;
using Frame = GameHarness::Frame;

namespace {

// The title's start button, the message window's click-wait icon, and her first face
// beside the window (the sample's coded pictures).
constexpr int kStartX = 227, kStartY = 686;
constexpr int kIconX = 1137, kIconY = 588;
constexpr int kFaceX = 100, kFaceY = 550;
constexpr uint32_t kHerFace = 0xF2D0B8;
// A sample this loud or louder is sound; the mix is exactly 0 where nothing plays.
constexpr int kAudible = 64;

bool IconUp(const Frame& frame) { return IconShown(frame, kIconX, kIconY); }
bool FaceShown(const Frame& frame) {
    return !frame.pixels.empty() && (frame.At(kFaceX, kFaceY) & 0xFFFFFFu) == kHerFace;
}

std::string OutputPath(const std::string& name) {
    const char* build = std::getenv("VESS_BINARY_DIR");
    return std::string(build ? build : ".") + "/" + name;
}

// The way to the checkpoints. The headless run goes by what the game shows and notes
// the clock when each wait ended; the run on the real back ends goes by those readings
// alone (and checks the game shows the same there), so both get the same input at the
// same times.
class Route {
public:
    Route(GameHarness& game, std::vector<uint32_t>& times, bool replay) : m_Game(game), m_Times(times), m_Replay(replay) {}

    bool WaitFor(const char* what, const std::function<bool(const Frame&)>& shown, uint32_t limitMs) {
        if (!m_Replay) {
            const bool met = m_Game.RunUntil([&] { return shown(m_Game.LastFrame()); }, limitMs);
            m_Times.push_back(m_Game.Now());
            EXPECT_TRUE(met) << "headless: " << what;
            return met;
        }
        if (m_Next >= m_Times.size()) {
            ADD_FAILURE() << "the replay has more waits than the headless run";
            return false;
        }
        m_Game.RunUntil(m_Times[m_Next++]);
        bool met = false;
        m_Game.OnGameThread([&] { met = shown(m_Game.LastFrame()); });
        EXPECT_TRUE(met) << "real window, at " << m_Game.Now() << " ms: " << what;
        return met;
    }

private:
    GameHarness& m_Game;
    std::vector<uint32_t>& m_Times;
    bool m_Replay;
    size_t m_Next = 0;
};

struct Checkpoint {
    std::string name;
    uint32_t time = 0;
    Frame frame;
};

// Plays from the title to the save page, calling `at` at each checkpoint.
void Play(GameHarness& game, Route& route, const std::function<void(const std::string&)>& at) {
    game.RunUntil(3000);
    at("title");
    game.MoveMouse(kStartX, kStartY);
    game.RunFor(100);
    game.Click(kStartX, kStartY);
    // Three lines of narration and the evening's, each moved on by a click.
    for (int message = 0; message < 4; ++message) {
        if (!route.WaitFor("a click wait", IconUp, 10000)) return;
        game.Click(640, 600);
        if (!route.WaitFor("the message moves on", [](const Frame& f) { return !IconUp(f); }, 2000)) return;
    }
    // Her line: her face comes in with the window and turns to a smile.
    if (!route.WaitFor("her face", FaceShown, 3000)) return;
    game.RunFor(900);
    at("her face");
    // The right button opens the save page (the setting of "/Config/System").
    if (!route.WaitFor("her line's click wait", IconUp, 10000)) return;
    game.RightClick(640, 300);
    game.RunFor(1200);
    at("save page");
}

void StartAtTitleWithSavePage(GameHarness& game) {
    game.StartAtTitle();
    game.SetConfig("/Config/System", 5);
}

// The headless run: its route, its frames and the mix between checkpoints.
struct HeadlessRun {
    std::vector<uint32_t> times;
    std::vector<Checkpoint> checkpoints;
    std::vector<bool> sounded;  // the mix up to each checkpoint since the one before had sound
};

HeadlessRun RunHeadless() {
    HeadlessRun run;
    GameHarness game;
    StartAtTitleWithSavePage(game);
    if (!game.Start()) return run;
    Route route(game, run.times, false);
    Play(game, route, [&](const std::string& name) {
        run.checkpoints.push_back({name, game.Now(), game.LastFrame()});
        const std::vector<int16_t> mix = game.TakeSound();
        run.sounded.push_back(std::any_of(mix.begin(), mix.end(), [](int16_t s) { return std::abs(s) >= kAudible; }));
    });
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << "headless: " << box.text;
    EXPECT_TRUE(game.Quit());
    return run;
}

void SavePicture(const std::string& path, int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    akbtool::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.At(x, y) = 0xFF000000u | pixel(x, y);
    std::string error;
    if (!akbtool::WritePngFile(path, picture, &error)) ADD_FAILURE() << path << ": " << error;
}

// The window's client area on the X screen against the headless frame, pixel for pixel;
// a difference names the checkpoint and keeps both pictures.
void ExpectScreenShows(const Checkpoint& expected, const testing_support::Screenshot& shot, plat::Point origin) {
    const Frame& frame = expected.frame;
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    ASSERT_TRUE(origin.x >= 0 && origin.y >= 0 && origin.x + frame.width <= shot.width &&
                origin.y + frame.height <= shot.height)
        << expected.name << ": the window's client area at " << origin.x << "," << origin.y << " is off the screen";
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (shot.At(origin.x + x, origin.y + y) != (frame.At(x, y) & 0xFFFFFFu) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (differing == 0) return;
    const std::string stem = OutputPath("real_window_" + expected.name.substr(0, expected.name.find(' ')));
    SavePicture(stem + "_headless.png", frame.width, frame.height, [&](int x, int y) { return frame.At(x, y); });
    SavePicture(stem + "_screen.png", frame.width, frame.height,
                [&](int x, int y) { return shot.At(origin.x + x, origin.y + y); });
    ADD_FAILURE() << expected.name << " at " << expected.time << " ms: " << differing
                  << " pixels of the window differ from the headless frame, the first at " << firstX << "," << firstY
                  << " (window " << std::hex << shot.At(origin.x + firstX, origin.y + firstY) << ", headless "
                  << (frame.At(firstX, firstY) & 0xFFFFFFu) << "); see " << stem << "_*.png";
}

bool Audible(const std::vector<int16_t>& samples, size_t from, size_t to) {
    to = std::min(to, samples.size());
    for (size_t i = from; i < to; ++i)
        if (std::abs(samples[i]) >= kAudible) return true;
    return false;
}

// Runs the game in the real window along the headless run's route, with the sound mixed
// by hand as there (only the video back end differs), and compares the window with the
// headless frame at each checkpoint.
void ExpectWindowShowsHeadlessFrames(const testing_support::Xvfb& x, const HeadlessRun& headless) {
    GameHarness game;
    StartAtTitleWithSavePage(game);
    game.UseRealWindow(x.Display(), false);
    ASSERT_TRUE(game.Start());
    std::vector<uint32_t> times = headless.times;
    Route route(game, times, true);
    size_t index = 0;
    Play(game, route, [&](const std::string& name) {
        ASSERT_LT(index, headless.checkpoints.size());
        const Checkpoint& expected = headless.checkpoints[index++];
        ASSERT_EQ(name, expected.name);
        ASSERT_EQ(game.Now(), expected.time) << name;
        EXPECT_EQ(game.LastFrame().pixels, expected.frame.pixels) << name << ": the game composed another frame";
        const plat::Point origin = game.ShowNewestFrame();
        testing_support::Screenshot shot;
        const std::string png = OutputPath("real_window_screen.png");
        ASSERT_TRUE(testing_support::TakeScreenshot(x.Display(), png, &shot)) << name;
        ExpectScreenShows(expected, shot, origin);
    });
    EXPECT_EQ(index, headless.checkpoints.size()) << "checkpoints reached";
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << "real window: " << box.text;
    EXPECT_TRUE(game.Quit());
}

}  // namespace

TEST(RealWindow, ShowsTheHeadlessFramesAtThreeCheckpoints) {
    testing_support::Xvfb x;
    if (!x.Running()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    const HeadlessRun headless = RunHeadless();
    ASSERT_EQ(headless.checkpoints.size(), 3u);
    ExpectWindowShowsHeadlessFrames(x, headless);
}

// Real sound plays in real time, not in the game's clock: what waits for a sound to end
// comes at another clock reading than in the headless run. So this run goes by what the
// game shows, as a player does, and the sound is held against the headless mix by stretch
// between the checkpoints.
TEST(RealWindow, PlaysItsSoundThroughARealAudioDriver) {
    testing_support::Xvfb x;
    if (!x.Running()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    testing_support::SoundServer server;
    if (!server.Running()) GTEST_SKIP() << "no real audio output to play to: " << server.Failure();
    const HeadlessRun headless = RunHeadless();
    ASSERT_EQ(headless.checkpoints.size(), 3u);
    ASSERT_TRUE(std::find(headless.sounded.begin(), headless.sounded.end(), true) != headless.sounded.end())
        << "the headless run has no sound to compare with";

    const char* previousDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = previousDriver ? previousDriver : "";
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    setenv("PULSE_SERVER", server.Address().c_str(), 1);
    std::vector<size_t> marks;
    std::string driver;
    {
        GameHarness game;
        StartAtTitleWithSavePage(game);
        game.UseRealWindow(x.Display(), true);
        ASSERT_TRUE(server.StartRecording());
        ASSERT_TRUE(game.Start());
        game.OnGameThread([&driver] { driver = plat::audio::DriverName(); });
        std::vector<uint32_t> times;
        Route route(game, times, false);
        Play(game, route, [&](const std::string&) { marks.push_back(server.RecordedBytes() / 2); });
        for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << "real sound: " << box.text;
        EXPECT_TRUE(game.Quit());
    }
    const std::vector<int16_t> heard = server.StopRecording();
    unsetenv("PULSE_SERVER");
    if (previousDriver)
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    if (HasFatalFailure()) return;
    if (driver != "pulseaudio") GTEST_SKIP() << "SDL's pulseaudio driver did not open (it gave \"" << driver << "\")";

    ASSERT_EQ(marks.size(), headless.sounded.size());
    // The server hears each stretch a little late: its end is left out of a silent one.
    constexpr size_t kLatency = 2 * 44100 / 5;
    size_t from = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(headless.checkpoints[i].name);
        if (headless.sounded[i])
            EXPECT_TRUE(Audible(heard, from, marks[i] + kLatency)) << "the server heard nothing where the mix has sound";
        else
            EXPECT_FALSE(Audible(heard, from, marks[i] > kLatency ? marks[i] - kLatency : 0))
                << "the server heard sound where the mix is silent";
        from = marks[i];
    }
}
