// The game's start-up as its entry runs it, up to the main loop, then its exit: the
// process that the start-up benchmark measures whole. The game's folder is the argument
// (the game itself finds it from where its program lies). When the main loop would
// begin, the monotonic clock's reading in nanoseconds goes to standard output.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "app/pelmor_app.h"
#include "platform/path.h"
#include "platform/window.h"

int main(int argc, char** argv) {
    if (argc != 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: vess_startup_probe GAME_FOLDER\n");
        return 2;
    }
    std::string error;
    if (!plat::InitVideo(&error)) return 1;
    g_App.SetCommandLine("NO_UPDATE");
    g_App.SetProgramPath(plat::WindowsPath(std::string(argv[1]) + "/vessrane"));
    g_App.InitPaths();
    const int started = g_App.InitInstance();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    g_App.ExitInstance();
    g_App.SaveConfig();
    plat::QuitVideo();
    return started == 1 ? 0 : 1;
}
