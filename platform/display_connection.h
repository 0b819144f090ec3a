// The connection to the display server, and what happens when it goes away (the X
// server ends, the player logs out of the desktop).
//
// The X library's own answer to a lost connection is to end the process on the spot,
// from inside whatever call noticed it: static destructors then run while the program's
// threads still wait for a main loop that no longer runs, and the settings are never
// saved. Instead, the loss is noted and the call returns; the message pump then closes
// the main window, so that the program ends as when the session asks it to (main loop,
// ExitInstance, the settings written). Where returning is not possible (a connection of
// SDL's own or of a message box, or another thread noticed it first), the last words
// set below run and the process ends with status 0 (1 when none were set). A request
// that the server refuses is reported on standard error rather than ending the process.
#pragma once

struct SDL_Window;

namespace plat {

// Called by the video set-up when SDL's video runs on X11.
void WatchDisplayConnection();
// Called for the main window: its connection is the one the program can outlive.
void WatchWindowConnection(SDL_Window* window);
// True once the connection to the display has gone.
bool DisplayLost();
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
