// The movie pair on the document's sprite layer 0 with the sound device mixed by hand:
// plays without an effect, cross-fades both ways and cut short, chained lists handing
// over at their end or loop, and the movie volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/config_accessors.h"
#include "app/input.h"
#include "app/pelmor_app.h"
#include "app/pelmor_view.h"
#include "media/direct_sound.h"
#include "media/media_stream.h"
#include "media/movie_pair.h"
#include "media/movie_volume.h"
#include "platform/audio/audio_device.h"
#include "platform/input_state.h"
#include "platform/message_box.h"
#include "platform/movie/filter_registry.h"
#include "platform/win_defs.h"
#include "render/sprite_manager.h"
#include "render/sprite_texture.h"
#include "script/pelmor_doc.h"
#include "tests/media/sprite_pixels.h"
#include "tests/render/renderer_fixture.h"
#include "tests/support/movie_frames.h"
#include "tools/arctool/arc_writer.h"
#include "tools/movtool/cue_writer.h"
#include "tools/movtool/movie_writer.h"

namespace {

constexpr uint32_t kPeriod = 735;
constexpr int kWidth = 64, kHeight = 48;
// The second movie's frames show the colours of indexes 100 on.
constexpr int kSecond = 100;

// Called with 0 and 100, this gives frames of the indexes 0 to 89 and 100 to 189. The ranges do
// not meet, so one index tells both the movie and its frame.
std::vector<uint8_t> Movie(int first) {
    movtool::MovieRecipe recipe;
    recipe.frames = 90;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.toneHz = 440;
    recipe.firstIndex = first;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(movtool::BuildMovie(recipe, out, &error)) << error;
    return out;
}

// The position in this table is the list number the tests pass on: 0 loops the whole movie, 1
// loops its first 30 frames, 2 plays those once and ends.
std::vector<uint8_t> Cues(const std::string& movie) {
    std::vector<movtool::CueList> lists;
    for (const char* text : {"0-89,loop", "0-29,loop", "0-29,end"}) {
        movtool::CueList list;
        std::string error;
        EXPECT_TRUE(movtool::ParseCueList(text, &list, &error)) << error;
        lists.push_back(list);
    }
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(movtool::BuildCueFile(movie, lists, bytes, &error)) << error;
    return bytes;
}

// Tests drive the pair in two ways. Period mixes on the test's own thread, so each step is settled
// before the next; StartMixing hands the mixing to a second thread while a fade blocks the test.
// The two are not used at once.
class MoviePairTest : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        plat::movie::filter_registry::RestoreDefaults();
        plat::audio::manual_mixing::Enable();
        // A small logical screen: the overlay and the movies have one size.
        SetConfig({{"/Screen/Original/Width", kWidth}, {"/Screen/Original/Height", kHeight}});
        ASSERT_TRUE(Start());
        CDirectSound::Initialize(kGameSoundFormat);
        doc = GetDocument();
        doc->CreateFlagStore();
        GetInput()->Create(FindView()->GetHandle());
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(arctool::BuildArchive({{"A.MPG", Movie(0)},
                                           {"B.MPG", Movie(kSecond)},
                                           {"A.CUE", Cues("A.MPG")},
                                           {"B.CUE", Cues("B.MPG")}},
                                          arctool::Packing::Raw, bytes, nullptr));
        dir.Write("movie.arc", bytes);
        // Encode 0 goes with the Raw packing above; the two must be changed together.
        dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><MovieArchive><File>" + dir.WindowsPath() +
                                      "movie.arc</File><Encode>0</Encode></MovieArchive></GameFile>\n");
        g_App.InitPaths();
        pair = std::make_unique<CMoviePair>();
        ASSERT_EQ(pair->Create(), 0);
        // Sprite layer 0 is made after the pair, as a script makes it.
        layer0 = new CSpriteTexture;
        layer0->Create(0, 0, kWidth, kHeight, 0);
        layer0->Clear();
        layer0->SetVisible(1);
        doc->AddSpriteLayer(0, layer0);
        plat::message_box_recorder::Take();
    }
    void TearDown() override {
        // Comes first, because a test that left through a failed ASSERT may still have the mixer
        // running, and destroying a joinable std::thread ends the program. The keys and the skip
        // flag are cleared next, or they could cut short the fades of the next test.
        StopMixing();
        plat::SetKeyDown(VK_LSHIFT, false);
        plat::SetKeyDown(VK_LCONTROL, false);
        if (CInput* input = GetInput()) input->SetSkip(0);
        pair.reset();
        ReleaseDocument();
        CInput::Release();
        CDirectSound::Terminate();
        plat::audio::manual_mixing::Disable();
        RendererFixture::TearDown();
    }

    // A period mixed on this thread; both graphs catch up and the messages are served.
    void Period() {
        // The samples are thrown away; mixing them is what moves the movies on. Settling comes
        // before pumping, so that messages the graphs post for this period are served in the same
        // call.
        std::vector<int16_t> out(kPeriod * 2);
        plat::audio::manual_mixing::Mix(out.data(), kPeriod);
        Settle();
        Pump();
    }
    void Settle() {
        // A player without a movie has no graph and is skipped.
        for (int i = 0; i < 2; ++i)
            if (plat::movie::FilterGraph* graph = pair->GetPlayer(i)->GetMediaControl()) {
                EXPECT_TRUE(graph->WaitSettled(10000));
            }
    }
    // The index layer 0 shows (-1 before any frame).
    int Shown() {
        // One pixel at the centre is enough to read the index. A value of 0 is the cleared layer;
        // for a drawn pixel the top byte is masked off before the colour is turned back into an
        // index.
        const uint32_t p = Pixel(*layer0, kWidth / 2, kHeight / 2);
        return p == 0 ? -1 : movtool::FrameIndexOf(p & 0xFFFFFF);
    }
    // The frames layer 0 shows over `periods` periods, each once.
    std::vector<int> Frames(int periods) {
        // A movie frame stays up for about two periods, so equal neighbours count once: -1, 0, 0,
        // 1, 1 gives 0, 1. A jump back from 29 to 0 is kept, which lets the tests see a loop.
        std::vector<int> shown;
        for (int i = 0; i < periods; ++i) {
            Period();
            const int f = Shown();
            if (f >= 0 && (shown.empty() || shown.back() != f)) shown.push_back(f);
        }
        return shown;
    }
    // While the pair waits for a fade on this thread, the device is mixed on another
    // one, a period a millisecond.
    void StartMixing() {
        // Has to be cleared before the thread starts: StopMixing leaves it true, and the new mixer
        // would end at once.
        stop = false;
        mixer = std::thread([this] {
            std::vector<int16_t> out(kPeriod * 2);
            while (!stop) {
                plat::audio::manual_mixing::Mix(out.data(), kPeriod);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // May be called twice, or with no mixer started, as TearDown does; joinable is false in both
    // cases. After it returns nothing is mixed until the test mixes again.
    void StopMixing() {
        stop = true;
        if (mixer.joinable()) mixer.join();
    }
    bool OverlayAboveLayer0() {
        std::vector<CSprite*> sprites = GetSpriteManager()->GetSprites();
        auto at = [&](CSprite* s) { return std::find(sprites.begin(), sprites.end(), s) - sprites.begin(); };
        return at(pair->GetOverlay()) > at(layer0);
    }
    bool Playing(int i) { return pair->GetPlayer(i)->IsPlaying(); }

    CPelmorDoc* doc = nullptr;
    std::unique_ptr<CMoviePair> pair;
    CSpriteTexture* layer0 = nullptr;
    std::thread mixer;
    // Written by the test's thread while the mixer reads it, hence atomic.
    std::atomic<bool> stop{false};
};

}  // namespace

TEST_F(MoviePairTest, WithoutEffectsASecondMovieReplacesTheFirstAtOnceOnPlayer0) {
    // No mixer thread runs in this test, so a PlayCrossFade that waited for a fade would hang at
    // the second call.
    SetConfigInt("/Config/DisplayEffect/Speed", 2);
    ASSERT_EQ(pair->PlayCrossFade("A.CUE", 0), 1);
    EXPECT_EQ(pair->GetCurrent(), 0);
    for (int i = 0; i < 10; ++i) Period();
    EXPECT_GE(Shown(), 0);
    EXPECT_LT(Shown(), kSecond);
    ASSERT_EQ(pair->PlayCrossFade("B.CUE", 0), 1);
    EXPECT_EQ(pair->GetCurrent(), 0);
    EXPECT_TRUE(Playing(0));
    EXPECT_FALSE(Playing(1));
    EXPECT_EQ(pair->GetPlayer(0)->GetName(), "B.CUE");
    EXPECT_FALSE(pair->GetOverlay()->IsVisible());
    for (int i = 0; i < 4; ++i) Period();
    EXPECT_GE(Shown(), kSecond);
    SetConfigInt("/Config/DisplayEffect/Speed", 0);
}

TEST_F(MoviePairTest, CrossFadesBothWaysEndWithTheOverlayHiddenAndTheNewMovieOnLayer0) {
    ASSERT_EQ(pair->PlayCrossFade("A.CUE", 0), 1);
    for (int i = 0; i < 10; ++i) Period();
    EXPECT_LT(Shown(), kSecond);

    // Player 0 plays: the new movie fades in on player 1, in the overlay above layer 0.
    StartMixing();
    // The call returns when the fade is over, and the fade needs sound to be mixed to get on,
    // hence the second thread.
    ASSERT_EQ(pair->PlayCrossFade("B.CUE", 0), 1);
    StopMixing();
    EXPECT_EQ(pair->GetCurrent(), 1);
    EXPECT_EQ(pair->GetOverlay()->GetAlpha(), 255) << "the fade ran to its end";
    EXPECT_TRUE(OverlayAboveLayer0());
    EXPECT_FALSE(pair->GetOverlay()->IsVisible());
    EXPECT_FALSE(Playing(0));
    EXPECT_EQ(pair->GetPlayer(0)->GetMediaControl(), nullptr);
    EXPECT_TRUE(Playing(1));
    EXPECT_GE(Shown(), kSecond) << "the overlay's picture was copied down";
    for (int i = 0; i < 6; ++i) Period();
    EXPECT_EQ(pair->GetPlayer(1)->GetRenderer()->GetTarget(), nullptr) << "player 1 went on in layer 0";
    EXPECT_GE(Shown(), kSecond);

    // Player 1 plays: the old movie moves up into the overlay and fades out above the new
    // one, which plays on player 0 in layer 0.
    StartMixing();
    ASSERT_EQ(pair->PlayCrossFade("A.CUE", 0), 1);
    StopMixing();
    EXPECT_EQ(pair->GetCurrent(), 0);
    EXPECT_EQ(pair->GetOverlay()->GetAlpha(), 0);
    EXPECT_FALSE(pair->GetOverlay()->IsVisible());
    EXPECT_FALSE(Playing(1));
    EXPECT_TRUE(Playing(0));
    EXPECT_EQ(pair->GetPlayer(1)->GetTarget(), nullptr) << "player 1's next movie goes to layer 0";
    for (int i = 0; i < 4; ++i) Period();
    EXPECT_GE(Shown(), 0);
    EXPECT_LT(Shown(), kSecond);
    EXPECT_TRUE(plat::message_box_recorder::Take().empty());
}

TEST_F(MoviePairTest, ShiftCtrlOrSkipCutAFadeShort) {
    // 0 is Shift, 1 Ctrl and 2 the skip flag. Stop clears the pair, so that A starts on player 0
    // in each round.
    for (int input : {0, 1, 2}) {
        SCOPED_TRACE(input);
        pair->Stop();
        ASSERT_EQ(pair->PlayCrossFade("A.CUE", 0), 1);
        for (int i = 0; i < 4; ++i) Period();
        if (input == 0) plat::SetKeyDown(VK_LSHIFT, true);
        if (input == 1) plat::SetKeyDown(VK_LCONTROL, true);
        if (input == 2) GetInput()->SetSkip(1);
        Pump();
        // Nothing is mixed meanwhile: without the input the wait would never end.
        ASSERT_EQ(pair->PlayCrossFade("B.CUE", 0), 1);
        plat::SetKeyDown(VK_LSHIFT, false);
        plat::SetKeyDown(VK_LCONTROL, false);
        GetInput()->SetSkip(0);
        Pump();
        // An alpha short of 255 shows the fade was left early and not run to its end.
        EXPECT_LT(pair->GetOverlay()->GetAlpha(), 255);
        EXPECT_FALSE(pair->GetOverlay()->IsVisible());
        EXPECT_FALSE(Playing(0)) << "the old movie stops at once";
        EXPECT_TRUE(Playing(1));
    }
}

TEST_F(MoviePairTest, AChainedListsFirstFrameFollowsTheOldListsLastAtItsLoopOrEnd) {
    for (int list : {1, 2}) {
        SCOPED_TRACE(list == 1 ? "loop" : "end");
        pair->Stop();
        ASSERT_EQ(pair->PlayCrossFade("A.CUE", list), 1);
        // This returns without waiting. Player 1 has its graph ready and counts as playing,
        // although layer 0 goes on showing the first list until that one loops or ends.
        pair->PlayChained("B.CUE", list);
        EXPECT_TRUE(Playing(1)) << "prepared";
        EXPECT_EQ(pair->GetPlayer(1)->GetMediaControl()->WaitSettled(1000), true);
        // 90 periods are 1.5 s or about 45 frames: the 30 of the first list and some 15 of the
        // second. Asking for 40 leaves room for a few at the start.
        std::vector<int> frames = Frames(60 * 3 / 2);
        // 0-29 of the first list, then the second list from its first frame on.
        ASSERT_GE(frames.size(), 40u);
        std::vector<int> want;
        for (int f = 0; f < 30; ++f) want.push_back(f);
        // With 45 frames shown, the wanted row is 0 to 29 and then 100 to 114. Comparing all of it
        // catches a lost frame as well as a first list that starts its loop over.
        for (int f = 0; want.size() < frames.size(); ++f) want.push_back(kSecond + f % 30);
        EXPECT_EQ(frames, want);
        EXPECT_FALSE(Playing(0));
        EXPECT_TRUE(Playing(1));
    }

    // With nothing playing, a chained list plays at once on player 0.
    pair->Stop();
    pair->PlayChained("B.CUE", 0);
    EXPECT_EQ(pair->GetCurrent(), 0);
    EXPECT_TRUE(Playing(0));
    EXPECT_FALSE(Playing(1));
}

// A cross-fade whose new list cannot be opened, from either player, leaves player 1
// drawing into layer 0 again: a list chained onto it later is seen there.
TEST_F(MoviePairTest, AfterAFailedCrossFadeAChainedListIsSeenOnLayer0) {
    for (bool fromPlayer1 : {false, true}) {
        SCOPED_TRACE(fromPlayer1 ? "player 1 played" : "player 0 played");
        pair->Stop();
        ASSERT_EQ(pair->PlayCrossFade("A.CUE", 0), 1);
        if (fromPlayer1) {
            // Player 1 is brought into play by a full fade, so the failing call then starts from
            // the other direction.
            StartMixing();
            ASSERT_EQ(pair->PlayCrossFade("B.CUE", 0), 1);
            StopMixing();
            ASSERT_TRUE(Playing(1));
        }
        for (int i = 0; i < 2; ++i) Period();
        // No mixer runs here, so the failure has to come back without waiting for a fade. Both
        // players are stopped by it, the one with the old movie included.
        EXPECT_EQ(pair->PlayCrossFade("NONE.CUE", 0), 0);
        EXPECT_EQ(plat::message_box_recorder::Take().size(), 1u);
        EXPECT_FALSE(Playing(0));
        EXPECT_FALSE(Playing(1));
        EXPECT_FALSE(pair->GetOverlay()->IsVisible());

        // List 2 ends after 30 frames, about 60 periods, so of the 90 periods below the last 30
        // belong to the chained list.
        ASSERT_EQ(pair->PlayCrossFade("A.CUE", 2), 1);
        pair->PlayChained("B.CUE", 1);
        ASSERT_TRUE(Playing(1)) << "prepared";
        std::vector<int> frames = Frames(90);
        ASSERT_FALSE(frames.empty());
        EXPECT_GE(frames.back(), kSecond) << "the chained list plays on layer 0";
        EXPECT_FALSE(Playing(0));
        EXPECT_TRUE(Playing(1));
    }
}

TEST_F(MoviePairTest, TheMovieVolumeFollowsItsSettingAndSilencesBothPlayers) {
    // The two settings must differ, or a volume taken from the wrong one would pass unseen.
    SetConfigInt("/Config/Music/Volume", 40);
    SetConfigInt("/Config/Effect/Volume", 60);
    ASSERT_EQ(pair->PlayCrossFade("A.CUE", 0), 1);
    CMovieVolume volume(pair.get());
    EXPECT_EQ(volume.GetType(), CMovieVolume::TYPE_NONE);
    EXPECT_EQ(volume.GetValue(), -1);
    // Player 1 has no movie at this point, yet it must hold the same value; the graph is asked for
    // player 0 alone.
    auto both = [&](int32_t want) {
        EXPECT_EQ(pair->GetPlayer(0)->GetVolume(), want);
        EXPECT_EQ(pair->GetPlayer(1)->GetVolume(), want);
        int32_t applied = 0;
        pair->GetPlayer(0)->GetMediaControl()->get_Volume(&applied);
        EXPECT_EQ(applied, want) << "applied to the playing graph at once";
    };
    volume.Set(CMovieVolume::TYPE_MUSIC, 0);
    both(GetMusicAttenuation());
    EXPECT_NE(GetMusicAttenuation(), GetEffectAttenuation());
    volume.Set(CMovieVolume::TYPE_EFFECT, 0);
    both(GetEffectAttenuation());
    volume.Set(CMovieVolume::TYPE_NONE, -1);
    both(GetEffectAttenuation());

    volume.Set(CMovieVolume::TYPE_MUSIC, 0);
    // For the music type, false silences both players with -10000, the lowest volume, and ignores
    // the number; true applies the number as given.
    volume.Apply(false, -1234);
    both(-10000);
    volume.Apply(true, -1234);
    both(-1234);
    // With the special type the value decides: 1 shuts the change out, so -1234 stays, and 0 lets
    // false silence the players.
    volume.Set(CMovieVolume::TYPE_SPECIAL, 1);
    volume.Apply(false, -77);
    both(-1234);
    volume.Set(CMovieVolume::TYPE_SPECIAL, 0);
    volume.Apply(false, -77);
    both(-10000);
    SetConfigInt("/Config/Music/Volume", 75);
    SetConfigInt("/Config/Effect/Volume", 90);
}
