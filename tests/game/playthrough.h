// A route through the sample game as a table of a player's inputs, with named
// checkpoints, and what a checkpoint is compared with: a SHA-256 digest of the frame's
// colours and a 160 × 90 thumbnail to look at, kept as NAME.sha256 and NAME.png in a
// fixture folder. A frame that differs is saved as PNG beside its reference's thumbnail
// so that whoever reads the failure can see both.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"

namespace playthrough {

using Frame = testing_support::GameHarness::Frame;

// Whether the sound mixed just after a checkpoint is heard.
enum class Sound { kSilent, kHeard, kUnchecked };

struct Step {
    enum class Kind { kWait, kUntil, kCall, kMove, kClick, kRightClick, kKey, kWheel, kType, kCheckpoint };
    Kind kind = Kind::kWait;
    int x = 0, y = 0;   // the pointer's place; x is the key's virtual-key code for kKey
    uint32_t ms = 0;    // how long to wait, or to hold the key
    bool up = false;    // the wheel's direction
    std::string text;   // the typed text, the checkpoint's name, or what kUntil waits for
    Sound sound = Sound::kSilent;
    std::function<bool()> condition;  // kUntil's, tried on the game's thread
    std::function<void()> call;       // kCall's, run on the game's thread
};

Step Wait(uint32_t ms);
// Runs the game until what a player waits for has come (the condition, tried every
// millisecond on the game's thread), at most `limitMs`.
Step Until(const char* what, std::function<bool()> condition, uint32_t limitMs = 20000);
// A command of the window's menu, which the player's window manager would deliver: run
// on the game's thread.
Step Call(const char* what, std::function<void()> call);
Step Move(int x, int y);
// The pointer goes onto the place, rests there 100 ms (so that what lies under it is
// lit), and the button is clicked.
Step Click(int x, int y);
Step RightClick(int x, int y);
Step Key(unsigned virtualKey, uint32_t holdMs = 80);
Step Wheel(int x, int y, bool up);
Step Type(const std::string& utf8);
Step Checkpoint(const char* name, Sound sound);

// How long a checkpoint listens to the sound after its frame is taken, and the loudness
// (root mean square) that tells silence from sound.
constexpr uint32_t kListenMs = 250;
constexpr double kSilence = 4.0;

// What a checkpoint saw: the frame at its time and the loudness of the sound mixed in
// the kListenMs after it.
struct Capture {
    std::string name;
    Frame frame;
    double rms = 0;
};

// Runs the steps on a started game; each checkpoint is handed to `seen` as it is taken.
// False (with a test failure naming the step) when an Until step's condition did not
// come, or the game ended before the route did.
bool Play(testing_support::GameHarness& game, const std::vector<Step>& steps,
          const std::function<void(const Capture&)>& seen);

// The SHA-256 of the frame's colours (red, green, blue of each pixel, top row first),
// in hex.
std::string Digest(const Frame& frame);
// The frame made 160 × 90 by averaging each block of pixels.
Frame Thumbnail(const Frame& frame);
// A PNG file of the frame's colours, opaque.
std::vector<uint8_t> Png(const Frame& frame);

void WritePng(const std::filesystem::path& path, const Frame& frame);

// Writes the checkpoint's reference (NAME.sha256 and NAME.png) into `fixtures`.
void StoreReference(const std::string& name, const Frame& frame, const std::filesystem::path& fixtures);
// Compares the frame with the checkpoint's reference in `fixtures`. Empty when they
// match; otherwise a message that names the checkpoint and the folder under `failures`
// where NAME-expected.png (the reference's thumbnail), NAME-actual.png (the whole frame)
// and NAME-actual-thumbnail.png were written.
std::string CompareWithReference(const std::string& name, const Frame& frame, const std::filesystem::path& fixtures,
                                 const std::filesystem::path& failures);

}  // namespace playthrough
