// The message box drawn in the game's own window, over the picture, as the program's
// dialogs are drawn. It needs nothing of the desktop (an X server without core fonts,
// where the system's box cannot be drawn, shows it as well) and no process of its own.
#pragma once

#include <string>

namespace plat::message_box_window {

// Whether a box can be drawn in the main window now: the window and its screen exist,
// on a video driver that draws somewhere, with the display still there, and the window
// is not minimised.
bool Available();

// Main thread. Runs the box modally over the main window (showing a hidden window for
// as long as the box is up) and answers the Win32 id of the button chosen: Return
// presses the first button; Escape and the close box give the safe answer, as does a
// box that ends because its window went away. Text and caption are Shift-JIS.
int Show(const std::string& sjisText, const std::string& sjisCaption, unsigned type);

}  // namespace plat::message_box_window
