// Start-up scripts of the extras' end-to-end tests: the sample's start-up cut down to what
// the extras need, and small pieces of script that set what a test starts from.
#pragma once

#include <string>

namespace extras_script {

// The sample's start-up, cut down to what the extras need: the flags, the sound
// channels, the window and the numbered sprite layers.
inline const char* kSetUp = R"(
    push 256
    push 5693
    push 1000
    push 4000
    push 0
    push 14
    family
    push 2
    push 0
    push 15
    family
    push 5
    push 0
    push 16
    family
    push 3
    push 26
    family
    push 1
    push 0
    push 720
    push 1280
    push 0
    push 0
    push 19
    family
    push 0
    push -1
    push 720
    push 1280
    push 1
    push 0
    push 19
    family
    push 0
    push -1
    push 720
    push 1280
    push 2
    push 0
    push 19
    family
    push 0
    push -1
    push 720
    push 1280
    push 3
    push 0
    push 19
    family
    push 1
    push 1
    push 720
    push 1280
    push 6
    push 0
    push 19
    family
    push 0
    push -1
    push 1100
    push 2048
    push 5
    push 0
    push 19
    family
    push 0
    push 10
    push 19
    family
)";

inline std::string SystemVariable(int n, int value) {
    return "    push " + std::to_string(value) + "\n    push " + std::to_string(n) + "\n    stsv\n";
}
inline std::string ByteFlag(int n, int value = 1) {
    return "    push " + std::to_string(value) + "\n    push " + std::to_string(n) + "\n    stbf\n";
}
// The extras from mode 0 (gallery), 1 (scene replay) or 2 (music room), sub-commands
// 30-32. System variable 20 holds kInExtras until they answer, then their answer; the
// script then waits on, so that the test can still look into the game.
constexpr int kInExtras = -100;
inline std::string Extras(int mode) {
    return SystemVariable(20, kInExtras) + "    push " + std::to_string(30 + mode) +
           "\n    push 29\n    family\n    push 20\n    stsv\nrest:\n    push 1000\n    push 0\n    push 26\n"
           "    family\n    jmp rest\n";
}

}  // namespace extras_script
