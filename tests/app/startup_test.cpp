// The program as a whole: starting and ending headless, the single instance, and the
// start-up rules of the application object.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/pelmor_app.h"
#include "app/str_util.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/win_defs.h"
#include "tests/app/config_fixture.h"
#include "tests/support/xvfb.h"

namespace fs = std::filesystem;

namespace {

// A private copy of the sample game, so that tests never share its files or its lock.
class GameCopy {
public:
    GameCopy() {
        const char* build = std::getenv("VESS_BINARY_DIR");
        fs::path game = fs::path(build ? build : ".") / "game";
        fs::copy_file(game / "vessrane", root() / "vessrane");
        fs::copy_file(game / "FileInfo.xml", root() / "FileInfo.xml");
        for (const auto& entry : fs::directory_iterator(game))
            if (entry.path().extension() == ".arc") fs::copy_file(entry.path(), root() / entry.path().filename());
        fs::create_directories(root() / "savedata");
        std::string install = dir.WindowsPath();
        dir.Write("savedata/savedata_inst.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<InstallSetting>\r\n\t<InstallPath>" +
                                                    install + "</InstallPath>\r\n\t<RunExe>" + install +
                                                    "vessrane</RunExe>\r\n</InstallSetting>\r\n");
        fs::create_directories(root() / "run");
    }
    fs::path root() const { return dir.Path(); }
    // A loose start-up script in the game folder, which wins over the archive's: one
    // that never ends (no tables; its code is "jmp 0"), so that the game runs until it
    // is closed.
    void KeepRunning() { dir.Write("start.mes", std::string("\0\0\0\0\0\0\0\0\x15\0\0\0\0", 13)); }

    // Starts the program headless (or on the X display given) with its own lock folder;
    // stderr goes to a file.
    pid_t Start(const std::string& stderrName, const std::string& xDisplay = "") {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", xDisplay.empty() ? "dummy" : "x11", 1);
            // Headless, no X server is named: the session bus's library would look for
            // one through it.
            if (xDisplay.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", xDisplay.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("XDG_RUNTIME_DIR", (root() / "run").c_str(), 1);
            int err = open((root() / stderrName).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            std::string exe = (root() / "vessrane").string();
            execl(exe.c_str(), exe.c_str(), "NO_UPDATE", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // Waits up to `seconds` for the process; its exit status, or -1 when it still runs.
    static int Wait(pid_t pid, int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    // True once a running copy holds the instance lock.
    bool LockHeld() {
        setenv("XDG_RUNTIME_DIR", (root() / "run").c_str(), 1);
        plat::InstanceLock probe;
        bool free = probe.Acquire("__T_O_R_B_E_L_I__");
        unsetenv("XDG_RUNTIME_DIR");
        return !free;
    }
    std::string Read(const std::string& name) const { return dir.Read(name); }
    void Write(const std::string& name, const std::string& bytes) const { dir.Write(name, bytes); }

    // The processes that run this copy's program.
    std::vector<pid_t> Processes() const {
        std::vector<pid_t> out;
        std::error_code error;
        const fs::path exe = fs::canonical(root() / "vessrane", error);
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code ignored;
            if (fs::read_symlink(entry.path() / "exe", ignored) == exe) out.push_back(std::stoi(name));
        }
        return out;
    }

private:
    testing_support::TempDir dir;
};

}  // namespace

TEST(StartupTest, StartsAndEndsCleanlyHeadless) {
    GameCopy game;
    game.KeepRunning();
    pid_t first = game.Start("first.err");
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        up = game.LockHeld();
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(up) << game.Read("first.err");

    // A second copy stops at the lock without a word and without touching anything.
    pid_t second = game.Start("second.err");
    EXPECT_EQ(GameCopy::Wait(second, 20), 0);
    EXPECT_EQ(game.Read("second.err"), "");

    // Ending the session closes the window, which ends the program normally.
    kill(first, SIGTERM);
    EXPECT_EQ(GameCopy::Wait(first, 20), 0) << game.Read("first.err");
    EXPECT_TRUE(fs::exists(game.root() / "savedata" / "savedata.xml"));  // the settings were written
}

TEST(StartupTest, TheSampleGameTellsItsStoryWithoutAMessageAndEndsWhenClosed) {
    // The sample's start-up script shows its first line and waits for the player; it
    // stays there, and ending the session ends it normally.
    GameCopy game;
    pid_t pid = game.Start("run.err");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_EQ(GameCopy::Wait(pid, 1), -1) << "the story waits for the player";
    kill(pid, SIGTERM);
    EXPECT_EQ(GameCopy::Wait(pid, 30), 0) << game.Read("run.err");
    // Headless, a message box would be written to standard error after the title.
    const std::string box = plat::SjisToUtf8(LoadStringResource(101)) + ": ";
    EXPECT_EQ(game.Read("run.err").find(box), std::string::npos) << game.Read("run.err");
    EXPECT_TRUE(fs::exists(game.root() / "savedata" / "savedata.xml"));
}

TEST_F(ConfigFixture, NoUpdateOnlyForTheExactWord) {
    struct Case {
        const char* line;
        bool noUpdate;
    } cases[] = {{"NO_UPDATE", true}, {" NO_UPDATE", false}, {"no_update", false}, {"NO_UPDATE x", false}, {"", false}};
    for (const Case& c : cases) {
        g_App.SetCommandLine(c.line);
        Start();
        EXPECT_EQ(g_App.IsNoUpdate(), c.noUpdate) << c.line;
    }
    g_App.SetCommandLine("");
}

TEST(MessageBoxIconTest, WarningIconOnlyWhereTheCallerGaveNone) {
    struct Case {
        unsigned type, expected;
    } cases[] = {
        {MB_OK, MB_OK | MB_ICONWARNING},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONWARNING},
        {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONWARNING},
        {MB_YESNO, MB_YESNO | MB_ICONWARNING},
        {MB_YESNO | MB_ICONQUESTION, MB_YESNO | MB_ICONQUESTION},
        {MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
        {MB_RETRYCANCEL, MB_RETRYCANCEL},
        {MB_OK | MB_ICONERROR, MB_OK | MB_ICONERROR},
    };
    plat::message_box_recorder::Take();
    for (const Case& c : cases) g_App.MessageBox("text", c.type);
    auto boxes = plat::message_box_recorder::Take();
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].type, cases[i].expected) << i;
        EXPECT_EQ(boxes[i].caption, g_App.GetTitle());
    }
}

TEST(StartupTest, LosingTheDisplayEndsTheGameWithItsSettingsSaved) {
    testing_support::Xvfb x;
    if (!x.Running()) GTEST_SKIP() << "Xvfb is not available";
    GameCopy game;
    game.KeepRunning();
    pid_t pid = game.Start("game.err", x.Display());
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        up = game.LockHeld();
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(up) << game.Read("game.err");
    // Let it make its window and settle in its main loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int early = 0;
    ASSERT_EQ(waitpid(pid, &early, WNOHANG), 0) << game.Read("game.err");
    ASSERT_FALSE(fs::exists(game.root() / "savedata" / "savedata.xml"));

    x.Stop();
    int status = GameCopy::Wait(pid, 10);
    if (status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(status, 0) << game.Read("game.err");
    EXPECT_TRUE(fs::exists(game.root() / "savedata" / "savedata.xml"));
}

TEST(StartupTest, AGameKilledWhileABoxIsUpLeavesNoProcessBehindAndTheNextStartRuns) {
    // On an X server with core fonts, where the desktop's own box can be drawn too.
    testing_support::Xvfb x;
    if (!x.Running()) GTEST_SKIP() << "Xvfb is not available";
    struct Case {
        const char* what;
        bool beforeTheWindow;
    } cases[] = {
        // A damaged data-version file is reported before there is a window: the
        // desktop's box, whose drawing process the program forks.
        {"a box before the window", true},
        // A start-up script that runs off its end is reported in the running game.
        {"a box of the running game", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameCopy game;
        const std::string fileInfo = game.Read("FileInfo.xml");
        if (c.beforeTheWindow) {
            game.Write("FileInfo.xml", "<?xml?>\n<GameFile>");
        } else {
            game.Write("start.mes", std::string(8, '\0'));
        }
        pid_t pid = game.Start("box.err", x.Display());
        // The box is up once it is on the screen, which shows nothing else until then.
        bool up = false;
        for (int i = 0; i < 60 && !up && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            testing_support::Screenshot shot;
            if (!testing_support::TakeScreenshot(x.Display(), (game.root() / "screen.png").string(), &shot)) continue;
            int lit = 0;
            for (uint8_t v : shot.rgb) lit += v > 0x40;
            up = lit > 3000;
        }
        if (!up && c.beforeTheWindow) {
            // The desktop's box cannot be drawn here (no core fonts): nothing to end.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            continue;
        }
        ASSERT_TRUE(up) << game.Read("box.err");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the box should still wait: " << game.Read("box.err");

        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::vector<pid_t> left = game.Processes();
        for (int i = 0; i < 50 && !left.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            left = game.Processes();
        }
        EXPECT_TRUE(left.empty()) << "a process of the game outlived it";

        // The next start runs.
        game.Write("FileInfo.xml", fileInfo);
        game.KeepRunning();
        pid_t next = game.Start("next.err");
        bool locked = false;
        for (int i = 0; i < 200 && !locked; ++i) {
            locked = game.LockHeld();
            if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_TRUE(locked);
        EXPECT_EQ(waitpid(next, nullptr, WNOHANG), 0) << "the next start ended at once: " << game.Read("next.err");
        kill(next, SIGTERM);
        if (GameCopy::Wait(next, 20) == -1) {
            kill(next, SIGKILL);
            waitpid(next, nullptr, 0);
        }
        for (pid_t p : left) kill(p, SIGKILL);
    }
}
