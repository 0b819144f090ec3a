// The movie player on a running renderer with the sound device mixed by hand: a whole
// member plays into its target with its sound and ends through the window's hook chain;
// the render switch; members that are missing or whose header is broken; members packed
// and stored as they are in an encoded archive; a movie that fails while it plays stops
// its player with one message.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/config_accessors.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "frame/pelmor_view.h"
#include "platform/audio/audio_device.h"
#include "platform/message_box.h"
#include "platform/movie/filter_registry.h"
#include "platform/sjis.h"
#include "render/sprite_texture.h"
#include "script/media_stream.h"
#include "script/pelmor_doc.h"
#include "tests/media/sprite_pixels.h"
#include "tests/render/renderer_fixture.h"
#include "tests/support/movie_frames.h"
#include "tools/arctool/arc_writer.h"
#include "tools/movtool/movie_writer.h"

namespace {

constexpr uint32_t kPeriod = 735;

class MediaStreamTest : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        plat::movie::filter_registry::RestoreDefaults();
        plat::audio::manual_mixing::Enable();
        ASSERT_TRUE(plat::audio::OpenDevice(nullptr));
        ASSERT_TRUE(Start());
        doc = GetDocument();
        doc->CreateFlagStore();
    }
    void TearDown() override {
        player.reset();
        ReleaseDocument();
        plat::audio::CloseDevice();
        plat::audio::manual_mixing::Disable();
        RendererFixture::TearDown();
    }

    // The movie archive (encoded or not) named by the data-version file, and a player
    // set up over it.
    void Archive(bool encode) {
        std::vector<uint8_t> stream = testing_support::MakeMovie(20, 64, 48, 440);
        std::vector<uint8_t> broken = movtool::WrapVsd1(stream, 0);
        broken[4] = 0xFF, broken[5] = 0xFF, broken[6] = 0xFF;  // a header longer than the member
        std::vector<uint8_t> bytes;
        // Ten seconds: longer than the splitter reads ahead when it opens.
        std::vector<uint8_t> longer = testing_support::MakeMovie(300, 64, 48, 440);
        ASSERT_TRUE(arctool::BuildArchive({{"MOVIE.MPG", movtool::WrapVsd1(stream, 16)}, {"BROKEN.MPG", broken}, {"LONG.MPG", longer}},
                                          encode ? arctool::Packing::Lzss : arctool::Packing::Raw, bytes, nullptr));
        UseArchive(bytes, encode);
    }
    // The archive's bytes as the movie archive, read with Encode or not, and a player
    // set up over it.
    void UseArchive(const std::vector<uint8_t>& bytes, bool encode) {
        dir.Write("movie.arc", bytes);
        dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><MovieArchive><File>" + dir.WindowsPath() +
                                      "movie.arc</File><Encode>" + (encode ? "1" : "0") +
                                      "</Encode></MovieArchive></GameFile>\n");
        App().InitPaths();
        player = std::make_unique<CMediaStream>();
        ASSERT_EQ(player->Setup(), S_OK);
    }

    // Mixes a period, lets the graph catch up and serves the window's messages (the
    // graph's events reach the player through the hook chain).
    std::vector<int16_t> Period() {
        std::vector<int16_t> out(kPeriod * 2);
        plat::audio::manual_mixing::Mix(out.data(), kPeriod);
        if (plat::movie::FilterGraph* graph = player->GetMediaControl()) {
            EXPECT_TRUE(graph->WaitSettled(10000));
        }
        Pump();
        return out;
    }
    // Periods until the player stops playing (at most `seconds`); the mix's RMS.
    double PlayToEnd(int seconds) {
        double energy = 0;
        size_t n = 0;
        for (int i = 0; i < seconds * 60 && player->IsPlaying(); ++i)
            for (int16_t s : Period()) energy += static_cast<double>(s) * s, ++n;
        return n ? std::sqrt(energy / static_cast<double>(n)) : 0;
    }
    bool MovieBit() { return doc->TestSystemFlag(STATUS_MOVIE_PLAYING); }

    CPelmorDoc* doc = nullptr;
    std::unique_ptr<CMediaStream> player;
};

std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& r : plat::message_box_recorder::Take()) texts.push_back(r.text);
    return texts;
}

}  // namespace

TEST_F(MediaStreamTest, AWholeMemberPlaysIntoItsTargetWithSoundAndEndsThroughTheHookChain) {
    for (bool encode : {false, true}) {
        SCOPED_TRACE(encode ? "encoded archive" : "raw archive");
        Archive(encode);
        const size_t hooks = FindView()->GetHookList().Count();
        EXPECT_GE(hooks, 1u);
        CSpriteTexture target;
        target.Create(0, 0, 64, 48, -1);
        target.Clear();
        player->SetTarget(&target);
        ASSERT_EQ(player->PlayFile("MOVIE.MPG"), 1);
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_TRUE(MovieBit());
        ASSERT_NE(player->GetMediaControl(), nullptr);
        EXPECT_TRUE(player->GetMediaControl()->HasAudio());
        Period();
        EXPECT_EQ(Pixel(target, 32, 24) | 0xFF000000u, Pixel(target, 32, 24)) << "drawn opaque";
        EXPECT_EQ(movtool::FrameIndexOf(Pixel(target, 32, 24) & 0xFFFFFF), 0);

        EXPECT_GT(PlayToEnd(3), 2000.0);
        EXPECT_FALSE(player->IsPlaying()) << "the completion came through the hook chain";
        EXPECT_EQ(movtool::FrameIndexOf(Pixel(target, 32, 24) & 0xFFFFFF), 19) << "the last frame stays";
        EXPECT_TRUE(MovieBit()) << "until the movie is stopped";
        player->Stop();
        EXPECT_FALSE(MovieBit());
        EXPECT_EQ(player->GetMediaControl(), nullptr);
        EXPECT_EQ(player->GetName(), "");
        player.reset();
        EXPECT_EQ(FindView()->GetHookList().Count(), hooks - 1) << "the player leaves the chain";
        EXPECT_TRUE(MessageTexts().empty());
    }
}

TEST_F(MediaStreamTest, WithFramesSwitchedOffTheMoviePlaysItsSoundOnly) {
    Archive(false);
    SetConfigInt("/Config/Movie/Play", 0);
    CSpriteTexture target;
    target.Create(0, 0, 64, 48, -1);
    target.Clear();
    player->SetTarget(&target);
    player->SetVolume(-600);
    ASSERT_EQ(player->PlayFile("MOVIE.MPG"), 1);
    EXPECT_EQ(player->GetRenderer()->GetFlags(), CVideoRender::FLAG_OFF | CVideoRender::FLAG_ARMED);
    int32_t volume = 0;
    player->GetMediaControl()->get_Volume(&volume);
    EXPECT_EQ(volume, -600);
    EXPECT_GT(PlayToEnd(3), 1000.0);
    EXPECT_EQ(Pixel(target, 32, 24), 0u);
    SetConfigInt("/Config/Movie/Play", 1);
}

TEST_F(MediaStreamTest, AMissingMemberOrABrokenHeaderIsShownAndNothingPlays) {
    Archive(false);
    EXPECT_EQ(player->PlayFile("NONE.MPG"), 0);
    std::vector<std::string> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("NONE.MPG"), std::string::npos) << plat::SjisToUtf8(texts[0]);

    EXPECT_EQ(player->PlayFile("BROKEN.MPG"), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{FormatString("ムービーファイルが壊れています。\n%s", "BROKEN.MPG")});
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(MovieBit());
    EXPECT_EQ(player->GetMediaControl(), nullptr);
    // The player is whole: the next member plays.
    EXPECT_EQ(player->PlayFile("MOVIE.MPG"), 1);
}

// An archive read with Encode may hold members stored as they are (stored size = unpacked
// size) beside packed ones: both play, and one that is no movie is named in a message.
TEST_F(MediaStreamTest, AnEncodedArchivePlaysPackedMembersAndMembersStoredAsTheyAre) {
    const std::vector<uint8_t> movie = movtool::WrapVsd1(testing_support::MakeMovie(20, 64, 48, 440), 16);
    const std::vector<uint8_t> junk(4000, 'x');
    const std::vector<uint8_t> shortHeader{'V', 'S', 'D', '1', 0};
    struct Member {
        const char* name;
        const std::vector<uint8_t>& data;
        bool packed;
        bool plays;
    } members[] = {
        {"PACKED.MPG", movie, true, true},
        {"STORED.MPG", movie, false, true},
        {"JUNK.MPG", junk, false, false},
        {"PACKEDJUNK.MPG", junk, true, false},
        {"SHORT.MPG", shortHeader, false, false},
    };
    std::vector<arctool::Entry> entries;
    std::vector<uint8_t> data;
    uint32_t indexSize = 0;
    for (const Member& m : members) indexSize += 13 + static_cast<uint32_t>(std::strlen(m.name));
    for (const Member& m : members) {
        std::vector<uint8_t> stored = m.packed ? arctool::LzssEncode(m.data.data(), m.data.size()) : m.data;
        ASSERT_NE(stored.size() == m.data.size(), m.packed);
        entries.push_back({m.name, static_cast<uint32_t>(stored.size()), static_cast<uint32_t>(m.data.size()),
                           static_cast<uint32_t>(4 + indexSize + data.size())});
        data.insert(data.end(), stored.begin(), stored.end());
    }
    UseArchive(arctool::AssembleArchive(entries, data), true);
    CSpriteTexture target;
    target.Create(0, 0, 64, 48, -1);
    player->SetTarget(&target);
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        target.Clear();
        if (!m.plays) {
            EXPECT_EQ(player->PlayFile(m.name), 0);
            EXPECT_FALSE(player->IsPlaying());
            EXPECT_FALSE(MovieBit());
            std::vector<std::string> texts = MessageTexts();
            EXPECT_EQ(texts.size(), 1u);
            if (!texts.empty()) {
                EXPECT_NE(texts[0].find(m.name), std::string::npos) << plat::SjisToUtf8(texts[0]);
            }
            continue;
        }
        if (player->PlayFile(m.name) != 1) {
            ADD_FAILURE() << "does not play";
            continue;
        }
        Period();
        EXPECT_EQ(movtool::FrameIndexOf(Pixel(target, 32, 24) & 0xFFFFFF), 0);
        EXPECT_GT(PlayToEnd(3), 2000.0);
        EXPECT_EQ(movtool::FrameIndexOf(Pixel(target, 32, 24) & 0xFFFFFF), 19);
        EXPECT_TRUE(MessageTexts().empty());
    }
    player->Stop();
}

TEST_F(MediaStreamTest, AMovieThatFailsWhilePlayingStopsItsPlayerWithOneMessage) {
    Archive(false);
    ASSERT_EQ(player->PlayFile("LONG.MPG"), 1);
    Period();
    // From now on every read of the archive file fails: its descriptors are swapped for
    // ones that may only write.
    const std::string archive = std::filesystem::canonical(dir.File("movie.arc")).string();
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(fd.path(), error) != archive) continue;
        int writeOnly = open(archive.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writeOnly, 0);
        dup2(writeOnly, std::stoi(fd.path().filename().string()));
        close(writeOnly);
    }
    for (int i = 0; i < 600 && player->IsPlaying(); ++i) Period();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(MovieBit());
    EXPECT_EQ(player->GetMediaControl(), nullptr) << "the graph is released";
    for (int i = 0; i < 10; ++i) Period();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{FormatString("ムービーを再生できませんでした。\n%s", "LONG.MPG")});
    player->Stop();
}
