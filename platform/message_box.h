// Message boxes: drawn in the game's own window (message_box_window.h) while it exists,
// else the desktop's box (SDL's dialog), or a recorder with scripted answers when the
// program or a test runs headless. A box asked for on another thread is shown by the
// main thread, at its next message pump, while the asking thread waits for the answer.
#pragma once

#include <string>
#include <vector>

struct SDL_Window;

namespace plat {

// Shows a box with the Win32 type bits (buttons in 0x0F, icon in 0xF0); answers the
// Win32 id of the button pressed (IDOK, IDYES, ...). Text and caption are Shift-JIS.
// Without a display, or where no box can be drawn, the text goes to standard error and
// the safe answer is given: Cancel when the box has it, else No, else OK.
int ShowMessageBox(const std::string& sjisText, const std::string& sjisCaption, unsigned type, SDL_Window* owner);

// Shows a box without waiting for the answer: at once on the main thread (or into the
// recorder), else queued for the main thread's next pump while the caller goes on. For
// errors met on a thread that holds a lock the main thread may be waiting for.
void PostMessageBox(const std::string& sjisText, const std::string& sjisCaption, unsigned type);

// Shows the boxes that other threads are waiting for or posted; the main thread calls it
// from its pump.
void ServeQueuedMessageBoxes();

// Ends every wait of other threads with the safe answer and drops the posted boxes
// (their texts go to standard error); used when the main thread stops pumping for good.
void CancelQueuedMessageBoxes();

namespace message_box_recorder {
struct Record {
    std::string text;     // Shift-JIS, as given
    std::string caption;  // Shift-JIS, as given
    unsigned type;
};
// While enabled, boxes are recorded instead of shown and answered from the script of
// answers (the safe answer once the script is used up).
void Enable();
void Disable();
bool Enabled();
void PushAnswer(int id);
std::vector<Record> Take();
}  // namespace message_box_recorder

}  // namespace plat
