// The connection to the display server, and what happens when it goes away (the X
// server ends, the player logs out of the desktop).
//
// The X library's own answer to a lost connection is to end the process on the spot,
// from inside whatever call noticed it: static destructors then run while the program's
// threads still wait for a main loop that no longer runs, and the settings are never
// saved. Instead, where the message pump's look at the window system noticed it, the
// loss is noted and the call returns; the pump then closes the main window, so that the
// program ends as when the session asks it to (main loop, ExitInstance, the settings
// written). Anywhere else returning is not safe: SDL and the GL driver, in the middle of
// making a window or a renderer, go on with requests on the dead connection, which fault
// (the library answers them with no request buffer). There (and for a connection of
// SDL's own or of a message box, or another thread) the last words set below run and
// the process ends with status 0 (1 when none were set). A request that the server
// refuses is reported on standard error rather than ending the process.
#pragma once

struct SDL_Window;

namespace plat {

// Called by the video set-up when SDL's video runs on X11.
void WatchDisplayConnection();
// Called for the main window: its connection is the one the program can outlive.
void WatchWindowConnection(SDL_Window* window);
// True once the connection to the display has gone.
bool DisplayLost();
// Held by the message pump on the main thread around its looks at the window system
// (SDL_PumpEvents, and the wait for the next event), which make no further request once
// they found the connection gone: a loss noticed meanwhile is outlived.
class OutlivableDisplayLoss {
public:
    OutlivableDisplayLoss();
    ~OutlivableDisplayLoss();
    OutlivableDisplayLoss(const OutlivableDisplayLoss&) = delete;
    OutlivableDisplayLoss& operator=(const OutlivableDisplayLoss&) = delete;
};
// What must still happen before the process ends where the loss cannot be outlived
// (stop the threads' work, save the settings). Must not wait for the main thread.
void SetDisplayLostLastWords(void (*lastWords)());

namespace display_connection_test {
// Acts as if the connection had just gone, on this thread (the main thread: the
// outlivable case).
void SimulateLoss();
void Reset();
}  // namespace display_connection_test

}  // namespace plat
