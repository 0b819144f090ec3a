// The sample story's cue-list movie, headless, after its whole movie: the movie volume
// follows the music setting, the cue list plays its sound cue with the frames, and the
// second movie cross-fades in over it: the composed frames blend the two movies'
// colours while the fade runs, and show the new movie alone after it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "core/config_accessors.h"
#include "frame/pelmor_view.h"
#include "platform/audio/audio_device.h"
#include "platform/gfx/frame_sink.h"
#include "platform/input_state.h"
#include "platform/message_box.h"
#include "platform/win_defs.h"
#include "render/sprite_texture.h"
#include "screens/game_system.h"
#include "script/game_status.h"
#include "script/media_stream.h"
#include "script/movie_pair.h"
#include "script/movie_volume.h"
#include "script/pelmor_doc.h"
#include "tests/support/sample_game_fixture.h"
#include "tools/movtool/movie_writer.h"

namespace {

constexpr int kSecond = 100;  // the second movie's frames code the indexes 100 on

int Channel(uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

// Whether the colour lies between a frame of the first movie and one of the second,
// clearly away from both: the mix a cross-fade shows.
bool IsBlend(uint32_t rgb) {
    for (int i = 0; i < 60; ++i) {
        const uint32_t a = movtool::FrameColour(i);
        for (int j = kSecond; j < kSecond + 60; ++j) {
            const uint32_t b = movtool::FrameColour(j);
            double num = 0, den = 0;
            for (int s : {0, 8, 16}) {
                const double d = Channel(b, s) - Channel(a, s);
                num += (Channel(rgb, s) - Channel(a, s)) * d;
                den += d * d;
            }
            if (den == 0) continue;
            const double t = num / den;
            if (t < 0.1 || t > 0.9) continue;
            bool near = true;
            for (int s : {0, 8, 16})
                near &= std::abs(Channel(rgb, s) - (Channel(a, s) + t * (Channel(b, s) - Channel(a, s)))) <= 10;
            if (near) return true;
        }
    }
    return false;
}

// The share of the samples' power at `hz` (1 for a pure tone of that frequency).
double ToneShare(const std::vector<int16_t>& left, size_t from, size_t n, double hz) {
    const double w = 2 * M_PI * hz / 44100;
    double re = 0, im = 0, power = 0;
    for (size_t k = 0; k < n; ++k) {
        const double x = left[from + k];
        re += x * std::cos(w * static_cast<double>(k));
        im -= x * std::sin(w * static_cast<double>(k));
        power += x * x;
    }
    return power > 0 ? 2 * (re * re + im * im) / (static_cast<double>(n) * power) : 0;
}

class SampleCrossFadeTest : public SampleGameMixingFixture {
protected:
    void TearDown() override {
        StopMixing();
        plat::SetKeyDown(VK_LCONTROL, false);
        SampleGameMixingFixture::TearDown();
    }
    void Mixed(const std::vector<int16_t>& period) override {
        if (!recording) return;
        std::lock_guard<std::mutex> lock(mixLock);
        for (size_t i = 0; i < period.size() && left.size() < 44100 * 60; i += 2) left.push_back(period[i]);
    }

    std::atomic<bool> recording{false};
    std::mutex mixLock;
    std::vector<int16_t> left;
};

}  // namespace

TEST_F(SampleCrossFadeTest, TheSecondMovieCrossFadesInOverTheCueListAndItsSoundCueIsHeard) {
    CPelmorDoc* doc = GetDocument();
    doc->Init();
    CMoviePair* pair = doc->GetMoviePair();
    plat::gfx::frame_sink::Take();
    StartMixing();

    // Ctrl runs through the story's first lines; it is let go when the whole movie
    // begins, as a held Ctrl would cut the cross-fade short.
    plat::SetKeyDown(VK_LCONTROL, true);
    auto& byteFlags = doc->GetFlagStore()->byteFlags;
    auto flag = [&](size_t i) { return byteFlags.size() > i ? byteFlags[i] : 0; };
    int firstShown = 0, blends = 0, secondShown = 0, firstAfterBlend = 0, last = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (flag(102) != 1 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(doc->Step(), 1) << "the game ended early";
        if (doc->TestSystemFlag(STATUS_MOVIE_PLAYING)) plat::SetKeyDown(VK_LCONTROL, false);
        if (flag(101) != 1) {
            plat::gfx::frame_sink::Take();
            continue;
        }
        recording = true;
        for (const auto& frame : plat::gfx::frame_sink::Take()) {
            const uint32_t centre = frame.At(frame.width / 2, frame.height / 2) & 0xFFFFFF;
            const int index = movtool::FrameIndexOf(centre);
            if (index >= 0 && index < 60) {
                ++firstShown;
                if (blends) ++firstAfterBlend;
            } else if (index >= kSecond && index < kSecond + 60) {
                ++secondShown;
            } else if (IsBlend(centre)) {
                ++blends;
            }
            if (index >= 0) last = index;
        }
    }
    ASSERT_EQ(flag(102), 1) << "the story goes on past the cross-fade";
    recording = false;
    EXPECT_GE(firstShown, 3) << "the cue list's movie";
    EXPECT_GE(blends, 1) << "frames mid cross-fade blend the two movies";
    EXPECT_LE(firstAfterBlend, 1) << "after the fade the first movie is gone";
    EXPECT_GE(secondShown, 3);
    EXPECT_GE(last, kSecond) << "the new movie alone after the fade";
    EXPECT_FALSE(pair->GetOverlay()->IsVisible());

    // The movie volume follows the music setting.
    ASSERT_NE(FindMovieVolume(), nullptr);
    EXPECT_EQ(FindMovieVolume()->GetType(), CMovieVolume::TYPE_MUSIC);
    EXPECT_EQ(pair->GetPlayer(1)->GetVolume(), GetMusicAttenuation());

    // The sound cue (the effect's C6 at 1046.5 Hz) sounds over the movie's 440 Hz tone.
    StopMixing();
    double best = 0;
    {
        std::lock_guard<std::mutex> lock(mixLock);
        for (size_t at = 0; at + 2048 <= left.size(); at += 1024) best = std::max(best, ToneShare(left, at, 2048, 1046.5));
    }
    EXPECT_GT(best, 0.2) << "the cue's sound reaches the mix";
    EXPECT_TRUE(plat::message_box_recorder::Take().empty());
}
