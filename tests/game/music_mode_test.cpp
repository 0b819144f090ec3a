// The music room in the sample game: a start-up script of the test's own unlocks tracks
// (byte flags) and opens the extras on the music room. The sheets are coded pictures
// (sample/pictures/coded/musicmode_p.txt, musicmode_list.txt): list row r of track t in
// (40 + 60r, 8t, 128). Track 0 (VEL_01.WAV) is a short tune that ends by itself, track 2
// (VEL_02.WAV) loops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/config_accessors.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "media/wave_manager.h"
#include "media/wave_sound_thread.h"
#include "platform/win_defs.h"
#include "screens/game_system.h"
#include "screens/music_mode.h"
#include "script/func_music.h"
#include "script/game_status.h"
#include "script/movie_volume.h"
#include "script/pelmor_doc.h"
#include "tests/support/coded_sheet.h"
#include "tests/game/extras_script.h"
#include "tests/game/game_values.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;
using namespace extras_script;

namespace {

uint32_t At(const GameHarness::Frame& frame, int x, int y) { return frame.At(x, y) & 0xFFFFFF; }
// List row r's colour.
uint32_t RowAt(const GameHarness::Frame& frame, int r) { return At(frame, 228 + 400, 197 + 70 * r + 28); }
// Track t in row r of the list is part t of its sheet in state r.
uint32_t Track(int t, int row) { return coded_sheet::Part(t, row); }
// The room's own controls: scroll up (part 0), scroll down (part 1), the scroll knob
// (part 3) and the volume knob (part 4), read inside their edges, clear of their marks;
// the volume slider's fill.
constexpr uint32_t kUpUnavailable = coded_sheet::Part(0, coded_sheet::kUnavailable);
constexpr uint32_t kDownUnavailable = coded_sheet::Part(1, coded_sheet::kUnavailable);
constexpr uint32_t kScrollKnob = coded_sheet::Part(3, coded_sheet::kNormal);
constexpr uint32_t kVolumeKnob = coded_sheet::Part(4, coded_sheet::kNormal);
constexpr uint32_t kVolumeFill = 0x466EAA;
enum { kNormal = 0, kHovered = 1, kPlaying = 2, kLocked = 3 };

bool MusicPlays(GameHarness& game) {
    bool plays = false;
    game.OnGameThread([&] {
        CFuncMusic music;
        plays = music.IsPlaying(0);
    });
    return plays;
}
}  // namespace

TEST(MusicRoom, ListAndKnobFollowTheTopAndLockedTracksTakeNoDecide) {
    // The knob's place and the list's top for a pointer in the trough.
    EXPECT_EQ(CMusicMode::TopForKnobCentre(388), 13);
    EXPECT_EQ(CMusicMode::TopForKnobCentre(100), 0);
    EXPECT_EQ(CMusicMode::TopForKnobCentre(600), 25);
    EXPECT_EQ(CMusicMode::KnobY(0), 253);
    EXPECT_EQ(CMusicMode::KnobY(13), 253 + 112);
    EXPECT_EQ(CMusicMode::KnobY(25), 253 + 216);

    GameHarness game;
    game.SetStartScript(std::string(kSetUp) + Extras(2));
    ASSERT_TRUE(game.Start());
    game.RunUntil(2000);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(RowAt(game.LastFrame(), r), Track(r, kLocked)) << r;
    // The scroll-up arrow is disabled at the top.
    EXPECT_EQ(At(game.LastFrame(), 1150 + 3, 185 + 3), kUpUnavailable);
    game.Click(228 + 400, 197 + 28);
    game.RunFor(500);
    EXPECT_FALSE(MusicPlays(game));
    EXPECT_EQ(RowAt(game.LastFrame(), 0), Track(0, kLocked));

    // A press in the trough at y 388 puts track 13 at the top, the knob 112 pixels down.
    game.Click(1190, 388);
    game.RunFor(300);
    game.MoveMouse(640, 100);
    game.RunFor(100);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(RowAt(frame, 0), Track(13, kLocked));
    EXPECT_EQ(At(frame, 1190, 253 + 112 + 10), kScrollKnob);
    // The wheel scrolls to the last five, never further; all 30 are locked.
    for (int i = 0; i < 14; ++i) {
        game.OnGameThread([] { GetInput()->GetMouse()->SetWheel(-120); });
        game.RunFor(50);
    }
    frame = game.LastFrame();
    for (int r = 0; r < 5; ++r) EXPECT_EQ(RowAt(frame, r), Track(25 + r, kLocked)) << r;
    EXPECT_EQ(At(frame, 1190, 253 + 216 + 10), kScrollKnob);
    EXPECT_EQ(At(frame, 1150 + 3, 535 + 3), kDownUnavailable);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(MusicRoom, DecidePlaysAndStopsAnEndedTrackLosesItsRowAndTheFirstCancelOnlyStops) {
    GameHarness game;
    game.SetStartScript(std::string(kSetUp) + ByteFlag(3051) + ByteFlag(3052) + Extras(2));
    ASSERT_TRUE(game.Start());
    game.RunUntil(2500);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(RowAt(frame, 0), Track(0, kNormal));
    EXPECT_EQ(RowAt(frame, 1), Track(1, kLocked));
    EXPECT_EQ(RowAt(frame, 2), Track(2, kNormal));
    // The extras' music fades out as the room opens, and stops.
    game.OnGameThread([] {
        CFuncMusic music;
        EXPECT_TRUE(!music.IsPlaying(0) || music.GetChannel(0)->GetFadeState() != 0);
    });
    EXPECT_TRUE(game.RunUntil([] { return !CFuncMusic().IsPlaying(0); }, 8000));
    game.TakeSound();

    // Track 2 plays, shown in its playing row; deciding it again stops it.
    game.Click(228 + 400, 197 + 140 + 28);
    game.RunFor(500);
    EXPECT_TRUE(MusicPlays(game));
    EXPECT_GT(Rms(game.TakeSound()), 100.0);
    EXPECT_EQ(RowAt(game.LastFrame(), 2), Track(2, kPlaying));
    game.Click(228 + 400, 197 + 140 + 28);
    game.RunFor(300);
    EXPECT_FALSE(MusicPlays(game));
    EXPECT_EQ(RowAt(game.LastFrame(), 2), Track(2, kHovered));

    // Track 0 ends by itself after 0.8 s, and its row follows.
    game.Click(228 + 400, 197 + 28);
    game.RunFor(300);
    game.MoveMouse(640, 100);
    game.RunFor(100);
    EXPECT_EQ(RowAt(game.LastFrame(), 0), Track(0, kPlaying));
    game.RunFor(1500);
    EXPECT_FALSE(MusicPlays(game));
    EXPECT_EQ(RowAt(game.LastFrame(), 0), Track(0, kNormal));

    // With a track playing, the first cancel stops it and the room stays; the second
    // leaves.
    game.Click(228 + 400, 197 + 140 + 28);
    game.RunFor(300);
    ASSERT_TRUE(MusicPlays(game));
    game.RightClick(640, 100);
    game.RunFor(500);
    EXPECT_FALSE(MusicPlays(game));
    EXPECT_EQ(SystemInt(game, 20), kInExtras);
    EXPECT_EQ(RowAt(game.LastFrame(), 2), Track(2, kNormal));
    game.RightClick(640, 100);
    game.RunFor(1000);
    EXPECT_EQ(SystemInt(game, 20), -1);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(MusicRoom, TheSliderSetsTheMusicVolumeOfEveryChannelAndTheMoviesAndIsStoredAtRelease) {
    EXPECT_EQ(CMusicMode::ChannelVolume(1.0f, 0.8f, true), -1000);
    EXPECT_EQ(CMusicMode::ChannelVolume(0.5f, 1.0f, true), -2500);
    EXPECT_EQ(CMusicMode::ChannelVolume(1.0f, 1.0f, false), -10000);
    EXPECT_EQ(CMusicMode::FillWidth(1.0f), 270);
    EXPECT_EQ(CMusicMode::FillWidth(0.5f), 135);

    GameHarness game;
    game.SetConfig("/Config/Master/Volume", 80);
    game.SetConfig("/Config/Music/Volume", 50);
    game.SetStartScript(std::string(kSetUp) + Extras(2));
    ASSERT_TRUE(game.Start());
    game.RunUntil(2000);
    // The knob stands at half the slider.
    EXPECT_EQ(At(game.LastFrame(), 757 + 135 + 2, 576), kVolumeKnob);
    // The movies follow the music.
    game.OnGameThread([] { FindMovieVolume()->Set(CMovieVolume::TYPE_MUSIC, 0); });
    // Pressed on the slider, dragged to its right end and let go.
    game.Click(757 + 135 + 12, 576, 400);
    game.RunFor(100);
    game.MoveMouse(1050, 576);
    game.RunFor(600);
    EXPECT_EQ(ConfigValue(game, "/Config/Music/Volume"), 100);
    game.OnGameThread([] {
        for (auto& channel : GetDocument()->GetSoundChannels(CPelmorDoc::kMusicChannels))
            EXPECT_EQ(channel->GetStream() ? channel->GetStream()->GetVolume() : -1000, -1000);
    });
    game.MoveMouse(640, 100);
    game.RunFor(100);
    EXPECT_EQ(At(game.LastFrame(), 757 + 270 + 2, 576), kVolumeKnob);
    EXPECT_EQ(At(game.LastFrame(), 768 + 200, 576), kVolumeFill);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}
