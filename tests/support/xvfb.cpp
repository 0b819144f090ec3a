/*
 * Starts an X server, and a window manager when a test wants one, as child processes, and reads
 * the screen back through ImageMagick's commands. Each constructor stores the child's pid once the
 * child has proved ready, so a positive pid means running. The environment switch is separate: it
 * saves the variables it changes and restores them when it ends. A test needs the server first,
 * since the other pieces take its display name.
 */
#include "tests/support/xvfb.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace testing_support {

Xvfb::Xvfb(int width, int height, CoreFonts fonts) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    // SDL loads the X libraries itself and unloads them when video ends; the leak checker
    // then cannot name the library behind what Xlib keeps for the process. Holding them
    // loaded keeps their names, which the project's leak suppressions know.
    for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2",
                            "libXss.so.1", "libXfixes.so.3", "libXrender.so.1", "libGL.so.1", "libGLX_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    // Look for a display number nobody uses.
    for (int n = 90 + getpid() % 100; n < 400; ++n) {
        // A lock file or a socket marks the number as taken. The search starts from the process
        // id, so tests run side by side tend to begin apart: pid 12345 starts at 90 + 45 = 135.
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(lock) || std::filesystem::exists(socket)) continue;
        display_ = ":" + std::to_string(n);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_t pid = fork();
        if (pid == 0) {
            // From here to the exec this is the child, a copy of the test program. If the exec
            // fails it leaves by _exit, which skips the exit handlers and buffered output it
            // inherited from the test.
            freopen("/dev/null", "w", stderr);
            if (fonts == CoreFonts::BuiltInOnly)
                execl("/usr/bin/Xvfb", "Xvfb", display_.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                      "-fp", "built-ins", static_cast<char*>(nullptr));
            else
                execl("/usr/bin/Xvfb", "Xvfb", display_.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                      static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0) return;
        // Up to 100 waits of 50 ms, about 5 seconds, for the socket that shows the server is
        // accepting clients.
        for (int i = 0; i < 100; ++i) {
            if (std::filesystem::exists(socket)) {
                pid_ = pid;
                return;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break;  // it gave up (display taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // This number did not work out; the loop goes on with the next one.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    // No number up to 399 worked, so no display name is left that a caller could mistake for a
    // server.
    display_.clear();
}

Xvfb::~Xvfb() { Stop(); }

// Waiting after the signal reaps the child and means the server is gone on return. The reset pid
// makes the destructor harmless after an explicit Stop.
void Xvfb::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

WindowManager::WindowManager(const std::string& display) {
    if (access("/usr/bin/openbox", X_OK) != 0 || access("/usr/bin/xprop", X_OK) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stderr);
        freopen("/dev/null", "w", stdout);
        // Set in the child, so the test program's own DISPLAY stays as it was.
        setenv("DISPLAY", display.c_str(), 1);
        execl("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return;
    // It manages the screen once it has named itself on the root window.
    const std::string check = "xprop -display " + display + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window";
    // The pipeline's status is grep's, so 0 means that xprop's answer held the word. The pid is
    // stored at that point, which is what makes Running() true; after about 5 seconds without it
    // the child is ended.
    for (int i = 0; i < 100; ++i) {
        if (std::system(check.c_str()) == 0) {
            pid_ = pid;
            return;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

WindowManager::~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

UseXDisplay::UseXDisplay(const std::string& display) {
    Set("DISPLAY", display);
    Set("SDL_VIDEODRIVER", "x11");
    Set("SDL_RENDER_DRIVER", "software");
}

UseXDisplay::~UseXDisplay() {
    // Undone in reverse order, so that a name set twice would end with its oldest value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void UseXDisplay::Set(const char* name, const std::string& value) {
    const char* previous = std::getenv(name);
    // An unset variable is kept as nullopt, apart from one set to an empty string, because the
    // destructor must unset the first and restore the second.
    saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
    setenv(name, value.c_str(), 1);
}

// Three commands in turn: import writes the PNG, identify tells its size, and convert turns it
// into raw RGB bytes. The path stands in single quotes, so it must not hold one itself. On failure
// the shot may be partly filled.
bool TakeScreenshot(const std::string& display, const std::string& pngPath, Screenshot* shot) {
    std::string take = "import -display " + display + " -window root '" + pngPath + "' 2>/dev/null";
    if (std::system(take.c_str()) != 0) return false;
    std::string size = "identify -format '%w %h' '" + pngPath + "' 2>/dev/null";
    FILE* p = popen(size.c_str(), "r");
    if (!p) return false;
    int ok = std::fscanf(p, "%d %d", &shot->width, &shot->height);
    pclose(p);
    if (ok != 2 || shot->width <= 0 || shot->height <= 0) return false;
    std::string raw = "convert '" + pngPath + "' -depth 8 rgb:- 2>/dev/null";
    p = popen(raw.c_str(), "r");
    if (!p) return false;
    // The size fixes how many bytes to expect: 1600 x 1000 pixels need 4,800,000. Fewer than that
    // counts as a failure.
    shot->rgb.resize(static_cast<size_t>(shot->width) * shot->height * 3);
    size_t n = std::fread(shot->rgb.data(), 1, shot->rgb.size(), p);
    pclose(p);
    return n == shot->rgb.size();
}

}  // namespace testing_support
