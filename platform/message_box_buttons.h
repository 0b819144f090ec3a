// The buttons of each kind of message box (by the Win32 type bits) with their labels, and
// the answer a box gives when it is dismissed without a choice.
#pragma once

#include <vector>

namespace plat::message_box_buttons {

struct Button {
    int id;                 // IDOK, IDYES, ...
    const char* sjisLabel;  // Shift-JIS
};

// The buttons in the order shown; the first is the one Return presses.
std::vector<Button> For(unsigned type);
// Cancel when the box has it, else No, else Abort, else OK: what Escape, the close box,
// and a box that cannot be shown answer.
int SafeAnswer(unsigned type);

}  // namespace plat::message_box_buttons
