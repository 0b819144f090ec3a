// The sample game as a player starts it, headless, with its sound mixed by hand: the
// start-up script makes the sound channels, plays the music and a chime through the
// sound families, tells its first lines (the player holds Ctrl and runs through them),
// and goes on to its movie once the music has faded out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/exceptions.h"
#include "core/win_app.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "media/direct_sound.h"
#include "media/wave_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/input_state.h"
#include "platform/message_box.h"
#include "platform/win_defs.h"
#include "platform/window.h"
#include "render/direct3d_app.h"
#include "script/pelmor_doc.h"
#include "tests/script/script_fixture.h"
#include "tests/support/sample_game_fixture.h"

namespace {

class SampleGameSound : public SampleGameFixture {};

}  // namespace

TEST_F(SampleGameSound, StartingTheGameIsAudible) {
    CPelmorDoc* doc = GetDocument();
    try {
        doc->Init();
    } catch (const CExecException& e) {
        FAIL() << "the game does not start: " << e.GetText();
    }
    // Ctrl held runs through the story's lines, a line per pass of the message window.
    plat::SetKeyDown(VK_LCONTROL, true);
    // Twenty steps between periods of sound, as the main loop makes twenty turns between
    // its pauses; the fades run on their own threads in real time.
    int chimePeak = 0, musicPeak = 0;
    bool chimeHeard = false, ended = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<int16_t> period(2 * 1024);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        // The sound part of the start-up ends where the movie begins; the movie's own
        // test plays it.
        for (int i = 0; i < 20 && !ended; ++i) ended = doc->Step() == 0 || doc->TestSystemFlag(STATUS_MOVIE_PLAYING);
        if (ended) break;
        auto& effects = doc->GetSoundChannels(CPelmorDoc::kEffectChannels);
        bool chime = !effects.empty() && effects[0]->IsPlaying();
        chimeHeard = chimeHeard || chime;
        plat::audio::manual_mixing::Mix(period.data(), 1024);
        SettleSoundChannels(*doc);
        int peak = 0;
        for (int16_t s : period) peak = std::max(peak, std::abs(int{s}));
        int& kept = chime ? chimePeak : musicPeak;
        kept = std::max(kept, peak);
    }
    plat::SetKeyDown(VK_LCONTROL, false);
    ASSERT_TRUE(ended) << "the movie starts once the music has faded out";
    EXPECT_EQ(doc->GetSoundChannels(CPelmorDoc::kMusicChannels).size(), 2u);
    EXPECT_EQ(doc->GetSoundChannels(CPelmorDoc::kEffectChannels).size(), 5u);
    EXPECT_EQ(doc->GetSoundChannels(CPelmorDoc::kHEffectChannels).size(), 1u);
    EXPECT_EQ(doc->GetSoundChannels(CPelmorDoc::kVoiceChannels).size(), 3u);
    EXPECT_TRUE(chimeHeard);
    // The chime at -500 over the fading-in music; the music alone at -1250 at most.
    EXPECT_GT(chimePeak, 3000);
    EXPECT_GT(musicPeak, 500);
    EXPECT_TRUE(plat::message_box_recorder::Take().empty());
}
