// Cue lists on a movie player with the sound device mixed by hand: frame ranges, loops,
// list ends, sound cues only while armed, skipped types, damaged cue files; the frame
// conversion of the media-time format.
#include <gtest/gtest.h>

#include <climits>

#include "core/config_accessors.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "media/direct_sound.h"
#include "platform/audio/audio_device.h"
#include "platform/message_box.h"
#include "platform/movie/filter_registry.h"
#include "render/sprite_texture.h"
#include "script/func_music.h"
#include "script/media_stream.h"
#include "script/pelmor_doc.h"
#include "tests/media/sprite_pixels.h"
#include "tests/render/renderer_fixture.h"
#include "tests/support/movie_frames.h"
#include "tools/arctool/arc_writer.h"
#include "tools/movtool/cue_writer.h"
#include "tools/movtool/movie_writer.h"
#include "tools/wavtool/wave_writer.h"

namespace {

constexpr uint32_t kPeriod = 735;

std::vector<uint8_t> Cues(const std::string& movie, const std::vector<std::string>& lists) {
    std::vector<movtool::CueList> parsed;
    for (const std::string& text : lists) {
        movtool::CueList list;
        std::string error;
        EXPECT_TRUE(movtool::ParseCueList(text, &list, &error)) << error;
        parsed.push_back(list);
    }
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(movtool::BuildCueFile(movie, parsed, bytes, &error)) << error;
    return bytes;
}

std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& r : plat::message_box_recorder::Take()) texts.push_back(r.text);
    return texts;
}

class MovieCueTest : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        plat::movie::filter_registry::RestoreDefaults();
        plat::audio::manual_mixing::Enable();
        ASSERT_TRUE(Start());
        CDirectSound::Initialize(kGameSoundFormat);
        ASSERT_TRUE(CDirectSound::IsInitialized());
        doc = GetDocument();
        doc->CreateFlagStore();

        std::vector<uint8_t> sound;
        wavtool::WaveRecipe wave;
        wave.data = wavtool::IndexRamp(44100 / 4, 2);
        sound = wavtool::BuildWave(wave);
        std::vector<uint8_t> cueMovie = testing_support::MakeMovie(90, 64, 48, 440);
        std::vector<uint8_t> shortCue(533, 0);
        std::vector<uint8_t> unterminated = Cues("MOVIE.MPG", {"0-5,end"});
        std::fill(unterminated.begin() + 4, unterminated.begin() + 530, 'A');
        std::vector<uint8_t> movies, effects;
        ASSERT_TRUE(arctool::BuildArchive(
            {{"MOVIE.MPG", cueMovie},
             {"CUE.CUE", Cues("MOVIE.MPG", {"0-29,loop", "sound:SOUND.WAV,30-59,end", "type:9,60-62,end",
                                            "sound:SOUND.WAV,loop", "0-5"})},
             {"SHORT.CUE", shortCue},
             {"NAMELESS.CUE", unterminated}},
            arctool::Packing::Raw, movies, nullptr));
        ASSERT_TRUE(arctool::BuildArchive({{"SOUND.WAV", sound}}, arctool::Packing::Raw, effects, nullptr));
        dir.Write("movie.arc", movies);
        dir.Write("effect.arc", effects);
        dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><MovieArchive><File>" + dir.WindowsPath() +
                                      "movie.arc</File><Encode>0</Encode></MovieArchive><EffectArchive><File>" +
                                      dir.WindowsPath() + "effect.arc</File></EffectArchive></GameFile>\n");
        App().InitPaths();
        CFuncHEffect().CreateChannels(2);
        player = std::make_unique<CMediaStream>();
        ASSERT_EQ(player->Setup(), S_OK);
        target.Create(0, 0, 64, 48, -1);
        target.Clear();
        player->SetTarget(&target);
        MessageTexts();
    }
    void TearDown() override {
        player.reset();
        ReleaseDocument();
        CDirectSound::Terminate();
        plat::audio::manual_mixing::Disable();
        RendererFixture::TearDown();
    }

    // Mixes a period, lets the graph catch up, serves the window's messages; the frame
    // the target shows then (-1 before any).
    int Period() {
        std::vector<int16_t> out(kPeriod * 2);
        plat::audio::manual_mixing::Mix(out.data(), kPeriod);
        if (plat::movie::FilterGraph* graph = player->GetMediaControl()) {
            EXPECT_TRUE(graph->WaitSettled(10000));
        }
        Pump();
        const uint32_t p = Pixel(target, 32, 24);
        return p == 0 ? -1 : movtool::FrameIndexOf(p & 0xFFFFFF);
    }
    // The frames shown over `periods` periods (or until the player stops), each once.
    std::vector<int> Shown(int periods) {
        std::vector<int> shown;
        for (int i = 0; i < periods && player->IsPlaying(); ++i) {
            const int f = Period();
            if (f >= 0 && (shown.empty() || shown.back() != f)) shown.push_back(f);
        }
        return shown;
    }
    bool CuePlays() { return CFuncHEffect().IsPlaying(0); }

    CPelmorDoc* doc = nullptr;
    std::unique_ptr<CMediaStream> player;
    CSpriteTexture target;
};

std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int f = first; f <= last; ++f) v.push_back(f);
    return v;
}

}  // namespace

TEST(CueFrameTest, FramesConvertToMediaTimeAsTheCueListsAlwaysDidIn64Bits) {
    EXPECT_EQ(CMediaStream::CueFrameToMediaTime(0), 0u);
    EXPECT_EQ(CMediaStream::CueFrameToMediaTime(29), 9666918u);
    EXPECT_EQ(CMediaStream::CueFrameToMediaTime(30), 10000000u);
    // From frame 6,443 on the time does not fit 32 bits; it must not wrap.
    EXPECT_GT(CMediaStream::CueFrameToMediaTime(6443), static_cast<uint64_t>(INT32_MAX));
    EXPECT_EQ(CMediaStream::CueFrameToMediaTime(0xFFFFFFFFu), 0xFFFFFFFFull / 30 * 10000000 + 15 * 333333 + 5 * 15);
}

TEST_F(MovieCueTest, ALoopPlaysItsFramesAgainAndAgain) {
    ASSERT_EQ(player->PlayCue("CUE.CUE", 0), 1);
    EXPECT_TRUE(doc->TestSystemFlag(STATUS_MOVIE_PLAYING));
    std::vector<int> shown = Shown(60 * 5 / 2);
    EXPECT_TRUE(player->IsPlaying()) << "a loop never ends";
    // Frames 0-29, then 0-29 again from the start, and so on: never frame 30.
    std::vector<int> want = Range(0, 29);
    for (int i = 0; i < 2; ++i) want.insert(want.end(), want.begin(), want.begin() + 30);
    want.resize(shown.size());
    EXPECT_EQ(shown, want);
    EXPECT_GT(shown.size(), 70u);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(MovieCueTest, ASoundCuePlaysOnlyWhenArmedThenTheSegmentAndTheListEnds) {
    // Started by PlayCue, the cues are armed: the sound starts with the list.
    ASSERT_EQ(player->PlayCue("CUE.CUE", 1), 1);
    EXPECT_TRUE(CuePlays());
    EXPECT_EQ(Shown(60 * 3), Range(30, 59));
    EXPECT_FALSE(player->IsPlaying()) << "the list's end";
    EXPECT_EQ(player->GetFlags() & CMediaStream::FLAG_CUES_ARMED, CMediaStream::FLAG_CUES_ARMED)
        << "each completion arms the cues";

    // Prepared and started disarmed (as a cross-fade does), it plays the frames alone.
    player->Stop();
    EXPECT_FALSE(CuePlays()) << "the player's stop stops its cue sound";
    player->DisarmCues();
    ASSERT_EQ(player->PrepareCue("CUE.CUE", 1), 1);
    EXPECT_TRUE(player->IsPlaying());
    player->StartPrepared();
    EXPECT_FALSE(CuePlays());
    EXPECT_EQ(Shown(60 * 3), Range(30, 59));

    // Unknown types are skipped.
    ASSERT_EQ(player->PlayCue("CUE.CUE", 2), 1);
    EXPECT_EQ(Shown(60 * 2), Range(60, 62));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(MessageTexts().empty());
}

// At the end of a list the player hands over to its prepared successor: the old one is
// stopped first, so the new list's first sound cue is heard and the movie bit stays set.
TEST_F(MovieCueTest, AHandOverKeepsTheSuccessorsFirstSoundCueAndTheMovieBit) {
    CMediaStream next;
    ASSERT_EQ(next.Setup(), S_OK);
    next.SetTarget(&target);
    // Armed, as a player is once it has played a list.
    ASSERT_EQ(next.PlayCue("CUE.CUE", 2), 1);
    next.Stop();
    ASSERT_EQ(player->PlayCue("CUE.CUE", 2), 1);
    ASSERT_EQ(next.PrepareCue("CUE.CUE", 1), 1);
    player->SetHandOver();
    player->SetSuccessor(&next);
    EXPECT_EQ(Shown(60 * 2), Range(60, 62));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetMediaControl(), nullptr) << "the old graph is released";
    ASSERT_TRUE(next.IsPlaying());
    EXPECT_TRUE(CuePlays()) << "the new list's sound cue";
    EXPECT_TRUE(doc->TestSystemFlag(STATUS_MOVIE_PLAYING));
    next.Stop();
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(MovieCueTest, DamagedCueFilesAndListsStopThePlayerWithAMessage) {
    auto failed = [&](const std::string& cue, int32_t list) {
        SCOPED_TRACE(cue + " " + std::to_string(list));
        EXPECT_EQ(player->PlayCue(cue, list), 0);
        EXPECT_FALSE(player->IsPlaying());
        const std::vector<std::string> texts = MessageTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(cue), std::string::npos);
    };
    failed("CUE.CUE", 5);  // the table holds lists 0-4
    failed("CUE.CUE", -1);
    failed("SHORT.CUE", 0);
    failed("NAMELESS.CUE", 0);
    failed("NONE.CUE", 0);

    // The last list runs off the file without its end: it plays its frames, then stops.
    ASSERT_EQ(player->PlayCue("CUE.CUE", 4), 1);
    EXPECT_EQ(Shown(60 * 2), Range(0, 5));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(MessageTexts().size(), 1u);

    // A loop without frames would never wait: it stops at once.
    EXPECT_EQ(player->PlayCue("CUE.CUE", 3), 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(MessageTexts().size(), 1u);

    // The player is whole afterwards.
    ASSERT_EQ(player->PlayCue("CUE.CUE", 2), 1);
    EXPECT_EQ(Shown(60 * 2), Range(60, 62));
}
