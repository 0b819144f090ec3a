#include "platform/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/sync.h"

namespace plat {
namespace {

std::atomic<bool> g_lost{false};
std::atomic<void (*)()> g_lastWords{nullptr};
// The main window's connection: the one whose loss the program outlives.
std::atomic<Display*> g_windowDisplay{nullptr};
// Main thread only: inside the pump's look at the window system.
int g_outlivableDepth = 0;

using ErrorHandler = int (*)(Display* display, XErrorEvent* error);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler handler);
using IOErrorHandler = int (*)(Display* display);
using IOErrorExitHandler = void (*)(Display* display, void* data);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler handler);
using SetIOErrorExitHandler = void (*)(Display* display, IOErrorExitHandler handler, void* data);

// The X library as SDL loaded it: nothing here loads it, and nothing happens where SDL
// runs on another video driver.
void* XLibraryFunction(const char* name) {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return nullptr;
    void* function = dlsym(library, name);
    dlclose(library);
    return function;
}

// A request the server refused. The X library's own answer ends the process; a server
// on its way down refuses requests on windows it has already destroyed (a buffer swap
// of the renderer, for one) just before the connection goes. The game goes on: the
// refusal is reported, and a loss of the connection, if that is what comes, is met by
// the handler below.
int OnRefusedRequest(Display*, XErrorEvent* error) {
    std::fprintf(stderr, "The display refused a request (error %d, request %d.%d).\n", error->error_code,
                 error->request_code, error->minor_code);
    return 0;
}

// Called by the X library after its "exit" handler was given for the main window's
// connection: returning lets the call that noticed the loss return.
void OnLostConnectionExit(Display*, void*) {}

// Called by the X library on the thread whose call found the connection gone. The
// library ends the process when this returns, unless the connection has the exit
// handler above.
int OnLostConnection(Display* display) {
    if (!g_lost.exchange(true)) std::fprintf(stderr, "The connection to the display was lost; the game ends.\n");
    if (display == g_windowDisplay.load() && IsMainThread() && g_outlivableDepth > 0) return 0;
    // A program that gave no last words did not plan for this end: it is no success.
    void (*lastWords)() = g_lastWords.load();
    if (!lastWords) _exit(1);
    lastWords();
    _exit(0);
}

}  // namespace

void WatchDisplayConnection() {
    if (auto set = reinterpret_cast<SetErrorHandler>(XLibraryFunction("XSetErrorHandler"))) set(&OnRefusedRequest);
    if (auto set = reinterpret_cast<SetIOErrorHandler>(XLibraryFunction("XSetIOErrorHandler"))) set(&OnLostConnection);
}

void WatchWindowConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // Libraries older than 1.7 cannot be told to return; every loss then ends through
    // the last words.
    auto setExit = reinterpret_cast<SetIOErrorExitHandler>(XLibraryFunction("XSetIOErrorExitHandler"));
    if (!setExit) return;
    setExit(info.info.x11.display, &OnLostConnectionExit, nullptr);
    g_windowDisplay = info.info.x11.display;
}

bool DisplayLost() { return g_lost.load(); }

OutlivableDisplayLoss::OutlivableDisplayLoss() {
    if (IsMainThread()) ++g_outlivableDepth;
}

OutlivableDisplayLoss::~OutlivableDisplayLoss() {
    if (IsMainThread()) --g_outlivableDepth;
}

void SetDisplayLostLastWords(void (*lastWords)()) { g_lastWords = lastWords; }

namespace display_connection_test {
void SimulateLoss() { g_lost = true; }
void Reset() { g_lost = false; }
}  // namespace display_connection_test

}  // namespace plat
