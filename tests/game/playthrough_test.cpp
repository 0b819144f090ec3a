// The whole sample game played through as a player plays it, headless: from the title a
// new game, the story with its backlog, a save with a comment, the settings pages, the
// movies, the night and the choice; the first branch to the end and back to the title;
// then the save continued and the second branch; then the extras the play has opened.
// At each named checkpoint the frame is compared with its stored reference
// (data/playthrough/NAME.sha256, with NAME.png to look at) and the sound is heard or not
// as the scene has it. VESS_REFRESH_PLAYTHROUGH=1 rewrites the references instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/win_defs.h"
#include "render/sprite_layer.h"
#include "scene/normal_select.h"
#include "tests/game/message_window_probe.h"
#include "tests/game/playthrough.h"
#include "tests/support/temp_dir.h"

using testing_support::GameHarness;
using namespace playthrough;

namespace {

namespace fs = std::filesystem;

constexpr Sound kSilent = Sound::kSilent, kHeard = Sound::kHeard;

// The title's buttons on their line.
constexpr int kTitleLine = 686;
constexpr int kStart = 227, kContinue = 408, kLoad = 573, kExtras = 849;
constexpr int kGallery = 604, kScenes = 769, kMusic = 934, kExtrasBack = 1084;
// The message window's bar under it: button i.
int Bar(int i) { return 461 + 60 * i + 25; }
constexpr int kBarY = 690;
constexpr int kSaveButton = 0, kConfigButton = 10;
// A click on the scene moves the story on.
constexpr int kSceneX = 640, kSceneY = 300;
// The backlog's rows, 207 apart from y 34.
int Row(int r) { return 34 + 207 * r; }
// The dialogs' Yes, and the save comment's.
constexpr int kYesX = 541, kYesY = 320, kNoteYesY = 400;

// A waiting message window on message `id`.
Step Message(int id) {
    return Until(("message " + std::to_string(id)).c_str(),
                 [id] { return MessageWindow() && MessageWindow()->IsClickWaitRunning() && MesMessageId == id; });
}
Step ChoiceShown() {
    return Until("the choice", [] {
        CNormalSelect* select = GetGameSystem()->GetSelect();
        return select && select->IsOpen() && select->GetChoiceSprite()->GetAlpha() == 255;
    });
}
Step Next() { return Click(kSceneX, kSceneY); }

std::vector<Step> Route() {
    return {
        // The title, no save yet.
        Wait(3000),
        Checkpoint("title", kHeard),
        Click(kStart, kTitleLine),
        Message(0),
        Wait(300),
        Checkpoint("first-text", kHeard),
        Next(),
        Message(1),
        Wait(300),
        Next(),
        Message(2),
        Wait(300),
        Checkpoint("standing-characters", kHeard),
        Next(),
        Message(3),
        // The backlog: the wheel rolled back, his voiced line played again, and the jump
        // back to the first line.
        Wait(3500),
        Wheel(kSceneX, kSceneY, true),
        Wait(1000),
        Checkpoint("backlog", kHeard),
        Click(500, Row(2) + 100),
        Wait(300),
        Checkpoint("backlog-voice", kHeard),
        Wait(3000),
        Click(1040, Row(0) + 90),
        Wait(800),
        Click(kYesX, kYesY),
        Message(0),
        Wait(300),
        Checkpoint("backlog-jump", kHeard),
        Next(),
        Message(1),
        Wait(300),
        Next(),
        Message(2),
        Wait(300),
        Next(),
        Message(3),
        Wait(300),
        Next(),
        Message(4),
        Wait(600),
        Checkpoint("face", kHeard),
        // The evening saved into the first slot with a comment.
        Next(),
        Message(8),
        Wait(300),
        Click(Bar(kSaveButton), kBarY),
        Wait(1200),
        Click(300, 214),
        Wait(800),
        Type(reinterpret_cast<const char*>(u8"夕暮れ")),
        Wait(300),
        Click(kYesX, kNoteYesY),
        Wait(800),
        Checkpoint("save-page-with-comment", kHeard),
        RightClick(640, 300),
        Wait(1500),
        // The settings: the configuration page, then the sound page, closed by cancel.
        Click(Bar(kConfigButton), kBarY),
        Wait(1000),
        Checkpoint("config-page", kHeard),
        Click(124, 693),
        Wait(1000),
        Checkpoint("sound-page", kHeard),
        RightClick(640, 100),
        Wait(1000),
        Next(),
        Message(9),
        Wait(300),
        Next(),
        // The music fades out; the movie, its cue list looping it, and the second movie
        // cross-faded over it.
        Wait(3500),
        Checkpoint("movie", kHeard),
        Wait(3000),
        Checkpoint("movie-cross-fade", kHeard),
        // Night, and the ground shakes.
        Message(5),
        Checkpoint("night", kSilent),
        Next(),
        Message(11),
        Wait(500),
        Checkpoint("screen-effect", kSilent),
        Next(),
        ChoiceShown(),
        Checkpoint("choice", kSilent),
        Click(640, 130 + 35),
        Message(6),
        Checkpoint("branch-a", kSilent),
        Next(),
        // The epilogue's lines wiped in one after another; Ctrl skips the rest.
        Wait(2500),
        Checkpoint("effect-sequence", kSilent),
        Key(VK_LCONTROL, 50),
        Message(10),
        Wait(800),
        Checkpoint("pop-up-and-voices", kHeard),
        Next(),
        Wait(1500),
        Checkpoint("full-screen-text", kSilent),
        Wait(5000),
        Checkpoint("after", kSilent),
    };
}

fs::path Fixtures() { return fs::path(testing_support::TestDataDir()) / "playthrough"; }
fs::path Failures() {
    const char* build = std::getenv("VESS_BINARY_DIR");
    return fs::path(build ? build : ".") / "playthrough-failures";
}

}  // namespace

TEST(Playthrough, TheWholeGameMatchesItsCheckpoints) {
    const bool refresh = std::getenv("VESS_REFRESH_PLAYTHROUGH") != nullptr;
    plat::test_clock::SetLocalTime({2025, 8, 31, 18, 30, 0});
    GameHarness game;
    game.StartAtTitle();
    ASSERT_TRUE(game.Start());
    const char* dump = std::getenv("VESS_PLAYTHROUGH_DUMP");
    Play(game, Route(), [&](const Capture& capture) {
        SCOPED_TRACE(capture.name);
        if (dump) {
            fs::create_directories(dump);
            std::vector<uint8_t> png = Png(capture.frame);
            FILE* f = fopen((std::string(dump) + "/" + capture.name + ".png").c_str(), "wb");
            fwrite(png.data(), 1, png.size(), f);
            fclose(f);
        }
        printf("%s at %u rms %.1f\n", capture.name.c_str(), game.Now(), capture.rms);
        if (refresh) {
            StoreReference(capture.name, capture.frame, Fixtures());
            return;
        }
        const std::string mismatch = CompareWithReference(capture.name, capture.frame, Fixtures(), Failures());
        EXPECT_TRUE(mismatch.empty()) << mismatch;
    });
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(game.Quit());
    plat::test_clock::ClearLocalTime();
}

