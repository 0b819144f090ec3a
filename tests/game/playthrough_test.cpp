// The whole sample game played through as a player plays it, headless: from the title a
// new game, the story with its backlog, a save with a comment, the settings pages, the
// movies, the night and the choice; the second branch, back to the title from the menu,
// the load page and the extras the play has opened; then the save continued to the night,
// back to the title while its warning light pulses, the choice's automatic save loaded,
// the first branch through the epilogue and the ending (the letter, the staff roll
// cancelled) to the title again, and a second new game.
// At each named checkpoint the frame is compared with its stored reference
// (data/playthrough/NAME.sha256, with NAME.png to look at) and the sound is heard or not
// as the scene has it. VESS_REFRESH_PLAYTHROUGH=1 rewrites the references instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frame/app_event.h"
#include "frame/pelmor_view.h"
#include "media/wave_manager.h"
#include "platform/clock.h"
#include "platform/win_defs.h"
#include "platform/window.h"
#include "render/sprite_layer.h"
#include "scene/normal_select.h"
#include "script/func_voice.h"
#include "script/pelmor_doc.h"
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
// The load page's automatic save panel.
constexpr int kAutomaticPanelX = 982, kAutomaticPanelY = 80;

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
// Her epilogue voice on the first voice channel.
Step HerVoicePlays() {
    return Until("her voice", [] {
        auto& voices = FindDocument()->GetSoundChannels(CPelmorDoc::kVoiceChannels);
        return !voices.empty() && voices[0]->IsPlaying() && g_VoiceNames[0] == "V01A0001.OGG";
    });
}

// The window menu's return to the title (the window brought to the front first: no
// window manager does that here).
Step ReturnToTitle() {
    return Call("the return to the title", [] {
        plat::PostMessage(FindView()->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
        FindDocument()->AppEventOp(1, CAppEvent::kReturn);
    });
}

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
        Wait(500),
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
        Next(),
        Message(8),
        Wait(300),
        // The evening saved into the first slot with a comment.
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
        Wait(4000),
        Checkpoint("movie", kHeard),
        Wait(2600),
        Checkpoint("movie-cross-fade", kHeard),
        // Night, and the warning light.
        Message(5),
        Wait(300),
        Next(),
        Message(11),
        Wait(500),
        Checkpoint("screen-effect", kSilent),
        Next(),
        ChoiceShown(),
        Checkpoint("choice", kSilent),
        // The second answer, and back to the title from the menu.
        Click(640, 208 + 35),
        Message(7),
        Wait(300),
        Checkpoint("branch-b", kSilent),
        ReturnToTitle(),
        Wait(1000),
        Click(kYesX, kYesY),
        Wait(6000),
        Checkpoint("title-continue", kHeard),
        Click(kLoad, kTitleLine),
        Wait(1500),
        Checkpoint("load-page", kHeard),
        RightClick(640, 300),
        Wait(1500),
        // The extras the story opened: the gallery, the scene replay, the music room.
        Click(kExtras, kTitleLine),
        Wait(2500),
        Click(kGallery, kTitleLine),
        Wait(2500),
        Checkpoint("gallery", kHeard),
        RightClick(640, 360),
        Wait(2500),
        Click(kScenes, kTitleLine),
        Wait(2500),
        Checkpoint("scene-replay", kHeard),
        Click(80, 460 + 64),
        Wait(6000),
        Click(628, 337 + 28),
        Wait(500),
        Checkpoint("music-room", kHeard),
        RightClick(640, 100),
        Wait(500),
        RightClick(640, 100),
        Wait(2500),
        Click(kExtrasBack, kTitleLine),
        Wait(2500),
        // Continue: the evening saved, then the first answer to the end of the story.
        Click(kContinue, kTitleLine),
        Message(8),
        Wait(300),
        Checkpoint("continued", kHeard),
        Next(),
        Message(9),
        Wait(300),
        Next(),
        Message(5),
        Wait(300),
        Next(),
        Message(11),
        // Back to the title while the warning light pulses: the title comes without it.
        Wait(500),
        ReturnToTitle(),
        Wait(1000),
        Click(kYesX, kYesY),
        Wait(6000),
        Checkpoint("title-after-night", kHeard),
        // The choice's automatic save loaded from the title: the choice over the night's
        // scene, its characters standing, no music.
        Click(kLoad, kTitleLine),
        Wait(1500),
        Click(kAutomaticPanelX, kAutomaticPanelY),
        ChoiceShown(),
        Wait(1000),
        Checkpoint("choice-loaded", kSilent),
        Click(640, 130 + 35),
        Message(6),
        Wait(300),
        Checkpoint("branch-a", kSilent),
        Next(),
        // The epilogue's lines wiped in one after another.
        Wait(2500),
        Checkpoint("effect-sequence", kSilent),
        // Her voice and the murmur are heard while they play: they end (2.5 s and 4 s)
        // before her line waits for its click.
        HerVoicePlays(),
        Wait(800),
        Checkpoint("pop-up-and-voices", kHeard),
        Message(10),
        Next(),
        Wait(1500),
        Checkpoint("full-screen-text", kSilent),
        // The ending: the letter's two pieces, each after a click, then the staff roll,
        // cancelled some seconds in, and the title again.
        Wait(4000),
        Checkpoint("letter-piece-1", kSilent),
        Next(),
        Wait(1000),
        Checkpoint("letter-both", kSilent),
        Next(),
        Wait(5000),
        Checkpoint("staff-roll", kHeard),
        RightClick(640, 300),
        Wait(5000),
        Checkpoint("title-after-ending", kHeard),
        // A second new game: its second line has no face beside it.
        Click(kStart, kTitleLine),
        Message(0),
        Wait(300),
        Next(),
        Message(1),
        Wait(300),
        Checkpoint("second-new-game", kHeard),
    };
}

fs::path Fixtures() { return fs::path(testing_support::TestDataDir()) / "playthrough"; }
fs::path Failures() {
    const char* build = std::getenv("VESS_BINARY_DIR");
    return fs::path(build ? build : ".") / "playthrough-failures";
}

// Plays the route on a game of its own; the checkpoints as they were taken.
std::vector<Capture> PlayRoute() {
    plat::test_clock::SetLocalTime({2025, 8, 31, 18, 30, 0});
    std::vector<Capture> captures;
    GameHarness game;
    game.StartAtTitle();
    if (!game.Start()) return captures;
    Play(game, Route(), [&](const Capture& capture) { captures.push_back(capture); });
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(game.Quit());
    plat::test_clock::ClearLocalTime();
    return captures;
}

// The sound each checkpoint expects, by name.
std::map<std::string, Sound> Expected() {
    std::map<std::string, Sound> sounds;
    for (const Step& step : Route())
        if (step.kind == Step::Kind::kCheckpoint) sounds[step.text] = step.sound;
    return sounds;
}

}  // namespace

TEST(Playthrough, TheWholeGameMatchesItsCheckpoints) {
    const std::vector<Capture> captures = PlayRoute();
    const std::map<std::string, Sound> sounds = Expected();
    EXPECT_EQ(captures.size(), sounds.size()) << "the route stopped early";
    const bool refresh = std::getenv("VESS_REFRESH_PLAYTHROUGH") != nullptr;
    for (const Capture& capture : captures) {
        SCOPED_TRACE(capture.name);
        const Sound sound = sounds.at(capture.name);
        if (sound == kHeard) EXPECT_GT(capture.rms, kSilence) << "silent at checkpoint " << capture.name;
        if (sound == kSilent) EXPECT_LE(capture.rms, kSilence) << "sound at checkpoint " << capture.name;
        if (refresh) {
            // The whole frames too, beside the failures', to look at before committing.
            StoreReference(capture.name, capture.frame, Fixtures());
            StoreReference(capture.name, capture.frame, Failures() / "refreshed");
            WritePng(Failures() / "refreshed" / (capture.name + "-frame.png"), capture.frame);
            continue;
        }
        const std::string mismatch = CompareWithReference(capture.name, capture.frame, Fixtures(), Failures());
        EXPECT_TRUE(mismatch.empty()) << mismatch;
    }
    if (refresh || captures.empty()) return;

    // A single pixel moved in a checkpoint's frame fails it by name, and leaves both
    // pictures where the message says.
    Frame moved = captures[0].frame;
    std::swap(moved.pixels[360 * moved.width + 640], moved.pixels[360 * moved.width + 641]);
    moved.pixels[360 * moved.width + 640] ^= 0x000001;
    testing_support::TempDir out;
    const std::string message = CompareWithReference(captures[0].name, moved, Fixtures(), out.Path());
    EXPECT_NE(message.find("checkpoint \"" + captures[0].name + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(out.Path()), std::string::npos) << message;
    EXPECT_TRUE(out.Exists(captures[0].name + "-expected.png"));
    EXPECT_TRUE(out.Exists(captures[0].name + "-actual.png"));
}

TEST(Playthrough, TheSameInputsTwiceGiveTheSameFrames) {
    const std::vector<Capture> first = PlayRoute();
    const std::vector<Capture> second = PlayRoute();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(Digest(first[i].frame), Digest(second[i].frame)) << "checkpoint " << first[i].name;
}
