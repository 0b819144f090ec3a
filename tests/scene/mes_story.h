// Start-up scripts for the message window's tests, run by the game harness over the
// sample game's data.
#pragma once

#include <string>

#include "scene/mes_wnd.h"
#include "screens/game_system.h"
#include "script/game_status.h"
#include "tests/script/script_fixture.h"

namespace mes_story {

// What every story of these tests does first: its flags, its backlog and already-read
// record with text recorded, the game's window, sprite layer 0 on screen and 1 for the
// text, 28 × 28 characters on lines `line` high (white, outlined), and the text area reset.
inline std::string Story(int line = 36) {
    return FamilyCall(14, 0, {4000, 1000, 5693, 256}) + FamilyCall(22, 0, {64}) + FamilyCall(24, 0, {1024}) +
           "push 55\nldsv\npush 0x80\nor\npush 55\nstsv\n" + FamilyCall(26, 3) +
           FamilyCall(19, 0, {0, 1280, 720, 0, 1}) + FamilyCall(19, 0, {1, 1280, 720, -1, 0}) +
           FamilyCall(19, 2, {0}) + FamilyCall(10, 0, {28, 28}) +
           "push 2\npush 29\nstsv\npush 28\npush 30\nstsv\npush " + std::to_string(line) +
           "\npush 31\nstsv\npush 0\npush 32\nstsv\npush 0xFFFFFF\npush 33\nstsv\npush 28\npush 34\nstsv\npush " +
           std::to_string(line - 4) + "\npush 35\nstsv\n" + FamilyCall(2, 1);
}

// A text (UTF-8 source) and its message wait; the backlog entry is closed unless the
// next text continues it (mode 1).
inline std::string Message(const std::string& text, int id, int mode = 0) {
    std::string source = "text \"" + text + "\"\n" + FamilyCall(2, 3, {mode, id}) + "push 0\nstvf\n";
    if (mode != 1) source += FamilyCall(22, 3);
    return source;
}

// The story then waits for ever, so that the tests can look at what the last message left.
inline const std::string kIdle = "idle:\njmp idle\n";

inline CMesWnd* Window() { return GetGameSystem()->GetMesWnd(); }

}  // namespace mes_story
