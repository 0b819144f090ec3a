// The sample game's movie, played by its start-up script in a headless game after its
// first lines: the composed screen shows the frames' colours, the mix carries the tone,
// the movie family pauses and resumes it, the player stops playing at the movie's end,
// the script's stop clears the movie's status bit and the story goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "frame/pelmor_view.h"
#include "platform/audio/audio_device.h"
#include "platform/gfx/frame_sink.h"
#include "platform/input_state.h"
#include "platform/message_box.h"
#include "platform/win_defs.h"
#include "render/sprite_texture.h"
#include "script/func_movie.h"
#include "script/media_stream.h"
#include "script/movie_pair.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"
#include "tests/support/sample_game_fixture.h"
#include "tools/movtool/movie_writer.h"

namespace {

class SampleMovieTest : public SampleGameMixingFixture {
protected:
    void Mixed(const std::vector<int16_t>& period) override {
        if (!measuring) return;
        std::lock_guard<std::mutex> lock(mixLock);
        for (int16_t s : period) energy += static_cast<double>(s) * s, ++samples;
    }
    double Rms() {
        std::lock_guard<std::mutex> lock(mixLock);
        return samples ? std::sqrt(energy / static_cast<double>(samples)) : 0;
    }

    std::atomic<bool> measuring{false};  // the mix counts only while the movie plays
    std::mutex mixLock;
    double energy = 0;
    size_t samples = 0;
};

}  // namespace

TEST_F(SampleMovieTest, TheStartUpScriptPlaysTheMovieToItsEndStopsItAndGoesOn) {
    CPelmorDoc* doc = GetDocument();
    doc->Init();
    // The script makes sprite layer 0 with the sprite family; the movie draws into it.
    CMediaStream* player = doc->GetMoviePair()->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    plat::gfx::frame_sink::Take();
    StartMixing();

    // The script first plays its music and chime, which the mixer keeps going, and tells
    // its first lines, through which the player runs with Ctrl held.
    plat::SetKeyDown(VK_LCONTROL, true);
    bool began = false, ended = false, stopped = false;
    auto& byteFlags = doc->GetFlagStore()->byteFlags;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stopped && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(doc->Step(), 1) << "the game ended early";
        const bool bit = doc->TestSystemFlag(STATUS_MOVIE_PLAYING);
        measuring = bit && player->IsPlaying();
        if (bit && player->IsPlaying() && !began) {
            began = true;
            plat::SetKeyDown(VK_LCONTROL, false);
            // The story's own frames (its background and window) come before the movie's.
            plat::gfx::frame_sink::Take();
            // The family's pause and resume, between the play and the wait.
            FILTER_STATE state;
            doc->GetScriptVM()->Push(SCRIPT_VALUE::Integer(4));
            CFuncMovie().Execute(nullptr);
            // The streaming thread takes the new state a little later; a busy machine
            // stretches that, so the check waits for it.
            EXPECT_EQ(player->GetMediaControl()->GetState(15000, &state), S_OK);
            EXPECT_EQ(state, State_Paused);
            EXPECT_FALSE(doc->TestSystemFlag(STATUS_MOVIE_PLAYING));
            doc->GetScriptVM()->Push(SCRIPT_VALUE::Integer(5));
            CFuncMovie().Execute(nullptr);
            EXPECT_EQ(player->GetMediaControl()->GetState(15000, &state), S_OK);
            EXPECT_EQ(state, State_Running);
            EXPECT_TRUE(doc->TestSystemFlag(STATUS_MOVIE_PLAYING));
        }
        if (began && bit && !player->IsPlaying()) ended = true;  // after the wait, before the stop
        if (byteFlags.size() > 101 && byteFlags[101] == 1) {
            stopped = true;
            EXPECT_FALSE(bit) << "the stop clears the movie's status bit";
        }
    }
    EXPECT_TRUE(began);
    EXPECT_TRUE(ended) << "playing becomes 0 at the movie's end";
    EXPECT_TRUE(stopped) << "the story goes on";
    EXPECT_EQ(byteFlags[100], 0) << "the wait ran to the end";
    StopMixing();
    EXPECT_GT(Rms(), 1000.0) << "the tone reaches the mix";

    // The composed screen shows the movie's frames in order, each in its colour.
    int last = -1, shown = 0;
    bool sawFrame30 = false;
    for (const auto& frame : plat::gfx::frame_sink::Take()) {
        const uint32_t centre = frame.At(frame.width / 2, frame.height / 2) & 0xFFFFFF;
        const int index = movtool::FrameIndexOf(centre);
        if (index < 0 || centre == 0) continue;
        EXPECT_GE(index, last);
        EXPECT_EQ(movtool::FrameIndexOf(frame.At(3, 3) & 0xFFFFFF), index) << "the picture fills the screen";
        sawFrame30 |= index == 30;
        last = index;
        ++shown;
    }
    EXPECT_TRUE(sawFrame30);
    EXPECT_EQ(last, 59);
    EXPECT_GT(shown, 30);
    EXPECT_TRUE(plat::message_box_recorder::Take().empty());
}
