// The renderer on a real X server (Xvfb): a test picture is presented in the window and
// a screenshot of the server's root window shows it there. Skipped when Xvfb or
// ImageMagick's import is not installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/pelmor_view.h"
#include "platform/screen.h"
#include "platform/sync.h"
#include "render/sprite_texture.h"
#include "tests/render/renderer_fixture.h"

extern char** environ;

namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// "R G B" of one pixel of a picture file, through ImageMagick.
std::string PixelOf(const std::string& file, int x, int y) {
    const std::string command = "convert '" + file + "' -format '%[fx:int(255*p{" + std::to_string(x) + "," +
                                std::to_string(y) + "}.r)] %[fx:int(255*p{" + std::to_string(x) + "," +
                                std::to_string(y) + "}.g)] %[fx:int(255*p{" + std::to_string(x) + "," +
                                std::to_string(y) + "}.b)]' info:";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 128> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
        pclose(pipe);
    }
    return out;
}

class XvfbScreenshot : public RendererFixture {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("import") || !OnPath("convert")) GTEST_SKIP() << "Xvfb or ImageMagick missing";
        for (int n = 90; n < 140 && !server; ++n) {
            if (Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            display = ":" + std::to_string(n);
            const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", nullptr};
            pid_t pid = 0;
            if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) continue;
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            for (int i = 0; i < 100 && !Exists(socket); ++i) plat::Sleep(50);
            // The socket may be another server's that took the number first: ours must
            // still be running.
            plat::Sleep(100);
            if (Exists(socket) && waitpid(pid, nullptr, WNOHANG) == 0) {
                server = pid;
            } else {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
        if (!server) GTEST_SKIP() << "Xvfb did not start";
        savedDriver = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", display.c_str(), 1);
        // SDL's own software renderer on the X server's plain frame buffer: the GL
        // driver it would load otherwise is unloaded at exit with allocations that the
        // leak checker can no longer place.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        RendererFixture::SetUp();
    }

    void TearDown() override {
        if (!server) return;
        RendererFixture::TearDown();
        setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }

    pid_t server = 0;
    std::string display;
    std::string savedDriver;
};

}  // namespace

TEST_F(XvfbScreenshot, ShowsTheTestPictureInTheWindow) {
    ASSERT_TRUE(Start());
    // Four coloured quarters and a half-transparent yellow square over the middle.
    CSpriteTexture* primary = app->GetPrimaryLayer();
    primary->FillRect(0, 0, 640, 360, 0xFFFF0000, 1);
    primary->FillRect(640, 0, 640, 360, 0xFF00FF00, 1);
    primary->FillRect(0, 360, 640, 360, 0xFF0000FF, 1);
    primary->FillRect(640, 360, 640, 360, 0xFFFFFFFF, 1);
    CSpriteTexture square;
    square.Create(540, 260, 200, 200, 5);
    square.FillRect(0, 0, 200, 200, 0x80FFFF00, 1);
    square.Show();
    for (int i = 0; i < 20; ++i) {
        app->RedrawNow();
        Pump();
        plat::Sleep(25);
    }
    const std::string shot = dir.File("shot.png");
    const std::string command = "import -display " + display + " -window root '" + shot + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    if (const char* keep = getenv("VESS_SCREENSHOT_OUT"))
        std::system(("cp '" + shot + "' '" + std::string(keep) + "'").c_str());

    plat::Point origin = FindView()->GetHandle()->ClientToScreen({0, 0});
    auto at = [&](int x, int y) { return PixelOf(shot, origin.x + x, origin.y + y); };
    EXPECT_EQ(at(100, 100), "255 0 0");
    EXPECT_EQ(at(1180, 100), "0 255 0");
    EXPECT_EQ(at(100, 620), "0 0 255");
    EXPECT_EQ(at(1180, 620), "255 255 255");
    EXPECT_EQ(at(560, 280), "255 128 0");  // yellow at alpha 128 over red
}

// With no renderer named, an X server without direct rendering (Xvfb) would give Mesa's
// software OpenGL: the frame goes through the window surface instead, and the picture
// on screen is the same.
TEST_F(XvfbScreenshot, WithoutAGpuTheWindowSurfaceShowsTheSamePicture) {
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    ASSERT_TRUE(Start());
    ASSERT_NE(plat::Screen::Get(), nullptr);
    EXPECT_TRUE(plat::Screen::Get()->PresentsThroughWindowSurface());
    CSpriteTexture* primary = app->GetPrimaryLayer();
    primary->FillRect(0, 0, 1280, 720, 0xFF204080, 1);
    primary->FillRect(640, 360, 640, 360, 0xFFE0C020, 1);
    for (int i = 0; i < 10; ++i) {
        app->RedrawNow();
        Pump();
        plat::Sleep(25);
    }
    const std::string shot = dir.File("surface.png");
    ASSERT_EQ(std::system(("import -display " + display + " -window root '" + shot + "'").c_str()), 0);
    plat::Point origin = FindView()->GetHandle()->ClientToScreen({0, 0});
    auto at = [&](int x, int y) { return PixelOf(shot, origin.x + x, origin.y + y); };
    EXPECT_EQ(at(0, 0), "32 64 128");
    EXPECT_EQ(at(639, 359), "32 64 128");
    EXPECT_EQ(at(640, 360), "224 192 32");
    EXPECT_EQ(at(1279, 719), "224 192 32");
}
