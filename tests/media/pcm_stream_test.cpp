// PCM streams played through a music channel and mixed by hand: one-shots end where
// their data ends, loops repeat without a gap, fades step as the game's scripts expect.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/clock.h"
#include "tests/media/sound_fixture.h"

using PcmStream = SoundFixture;

namespace {
// Members are asked for in upper case; a case's name becomes one.
std::string MemberName(const char* text) {
    std::string name;
    for (const char* p = text; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? static_cast<char>(std::toupper(*p)) : '_';
    return name + ".WAV";
}
}  // namespace

// Lengths around the ring of four one-second segments and the 1 MiB staging block.
TEST_F(PcmStream, OneShotsPlayTheirDataOnceAndStopAtItsEnd) {
    struct Case {
        const char* name;
        uint32_t frames;
    } cases[] = {
        {"2.5 s", kRate * 5 / 2},
        {"shorter than a segment", kRate * 3 / 10},
        {"a whole number of seconds", kRate * 2},
        {"exactly the ring's 4 s", kRate * 4},
        {"longer than the staging block and the ring", kRate * 7 + 123},
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    for (const Case& c : cases) members.push_back({MemberName(c.name), RampWave(c.frames)});
    CWavePcmManager* channel = Channel(Archive("music.arc", members));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel->Play(MemberName(c.name));
        ASSERT_TRUE(channel->IsPlaying());
        std::vector<int16_t> out;
        uint32_t stoppedAt = FramesUntilStopped(channel, c.frames + kRate * 2, &out);
        // It stops in the period that plays its last frame, or the one after.
        EXPECT_GE(stoppedAt, c.frames);
        EXPECT_LE(stoppedAt, c.frames + 2048);
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < out.size() / 2; ++i) {
            int16_t expected = i < c.frames ? RampSample(i) : 0;
            if (out[2 * i] != expected && wrong++ < 3) ADD_FAILURE() << "frame " << i << ": " << out[2 * i];
        }
    }
}

TEST_F(PcmStream, LoopsRepeatWithoutAGapAndNeverPlayTheirEndFrame) {
    struct Case {
        const char* name;
        uint32_t frames, loopStart, loopEnd;
    } cases[] = {
        {"a loop in the middle", kRate * 3, kRate / 2, kRate * 5 / 2},
        {"a loop from frame 0", kRate * 13 / 10, 0, kRate * 13 / 10},
        {"a loop shorter than a segment", kRate * 2, kRate, kRate + kRate / 4},
        {"a loop longer than the staging block", kRate * 8, kRate / 3, kRate * 7},
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    for (const Case& c : cases) members.push_back({MemberName(c.name), RampWave(c.frames, true, c.loopStart, c.loopEnd)});
    CWavePcmManager* channel = Channel(Archive("music.arc", members));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel->Play(MemberName(c.name));
        const uint32_t length = c.loopEnd - c.loopStart;
        const uint32_t total = c.loopEnd + 3 * length + kRate / 10;  // three wraps and a little
        auto out = Mix(channel->GetStream(), total);
        EXPECT_TRUE(channel->IsPlaying());
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < total; ++i) {
            uint32_t frame = i < c.loopEnd ? i : c.loopStart + (i - c.loopEnd) % length;
            if (out[2 * i] != RampSample(frame) && wrong++ < 3)
                ADD_FAILURE() << "frame " << i << " plays " << out[2 * i] << ", not " << RampSample(frame);
        }
        channel->Stop(true);
    }
}

TEST_F(PcmStream, ThePollingVariantEndsAndLoopsAsWell) {
    std::string arc = Archive("music.arc", {{"ONCE.WAV", RampWave(kRate * 5 / 2)},
                                            {"LOOP.WAV", RampWave(kRate * 2, true, kRate / 2, kRate * 3 / 2)}});
    CWavePcmManager* channel = Channel(arc, new PolledStream);
    channel->Play("ONCE.WAV");
    uint32_t stoppedAt = FramesUntilStopped(channel, kRate * 6, nullptr);
    EXPECT_GE(stoppedAt, kRate * 5 / 2);
    EXPECT_LE(stoppedAt, kRate * 5 / 2 + 2048);

    channel->Play("LOOP.WAV");
    auto out = Mix(channel->GetStream(), kRate * 5);
    EXPECT_TRUE(channel->IsPlaying());
    for (uint32_t i = 0; i < kRate * 5; ++i) {
        uint32_t frame = i < kRate * 3 / 2 ? i : kRate / 2 + (i - kRate * 3 / 2) % kRate;
        ASSERT_EQ(out[2 * i], RampSample(frame)) << i;
    }
}

// A member whose file is cut short while it plays (its reads come back short) plays
// silence from there and ends instead of looping or playing stale bytes.
TEST_F(PcmStream, DataThatCannotBeReadEndsTheSound) {
    std::string arc = Archive("music.arc", {{"LOOP.WAV", RampWave(kRate * 10, true, 0, kRate * 10)}});
    CWavePcmManager* channel = Channel(arc);
    channel->Play("LOOP.WAV");
    Mix(channel->GetStream(), kRate);
    ASSERT_EQ(truncate(dir.File("music.arc").c_str(), 1536 * 1024), 0);  // cut inside the data, at about 8.9 s
    std::vector<int16_t> out;
    EXPECT_NE(FramesUntilStopped(channel, kRate * 20, &out), 0u) << "it ends";
    EXPECT_EQ(out.back(), 0);
}

namespace {

// The fade fields, which only the stream and its threads otherwise see.
class FadeProbe : public CWaveSoundNotify {
public:
    int32_t Step() {
        CCriticalSectionLock lock(&m_Lock);
        return m_FadeStep;
    }
    int32_t BufferVolume() { return m_Buffer->GetVolume(); }
};

}  // namespace

TEST_F(PcmStream, AFadeFromMinus5000To0In60StepsRisesBy83AndEndsAt0) {
    auto* probe = new FadeProbe;
    CWavePcmManager* channel = Channel(Archive("music.arc", {{"LOOP.WAV", RampWave(kRate, true, 0, kRate)}}), probe);
    channel->SetVolume(-5000);
    channel->Play("LOOP.WAV");
    EXPECT_EQ(probe->BufferVolume(), -5000);
    channel->Fade(60, 0, false);
    EXPECT_EQ(probe->Step(), 83);
    // The fade thread steps every 15 ms; every volume seen on the way lies on a step.
    std::vector<int32_t> seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (channel->GetFadeState() != 0 && std::chrono::steady_clock::now() < deadline) {
        seen.push_back(probe->BufferVolume());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(channel->GetFadeState(), 0);
    EXPECT_EQ(probe->BufferVolume(), 0);
    EXPECT_EQ(probe->GetVolume(), 0);
    EXPECT_TRUE(channel->IsPlaying());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i] == 0 || (seen[i] + 5000) % 83 == 0) << seen[i];
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    auto out = Mix(channel->GetStream(), 100);
    EXPECT_EQ(out[2 * 50], RampSample(50)) << "full volume once the fade is over";
}

// Fades that end at once. Counts below 1 end like FinishFade; a fall smaller than its
// count makes a step of 0 and stops; a fade of a sound that does not play does nothing.
TEST_F(PcmStream, FadesThatEndAtOnce) {
    struct Case {
        const char* name;
        int32_t from, steps, target;
        bool stopAfter, play;
        bool playingAfter;
        int32_t volumeAfter;
    } cases[] = {
        {"0 steps, then stop", -1000, 0, -5000, true, true, false, -5000},
        {"negative steps, keep playing", -1000, -3, -2000, false, true, true, -2000},
        {"a fall of 50 over 60 steps", -100, 60, -150, false, true, false, -100},
        {"to the same volume, then stop", -700, 30, -700, true, true, false, -700},
        {"a rise with stop after stops", -700, 30, 0, true, true, false, -700},
        {"a target below silence is silence", 0, 1, -20000, false, true, true, -10000},
        {"not playing", -1000, 30, -5000, true, false, false, -1000},
    };
    CWavePcmManager* channel = Channel(Archive("music.arc", {{"LOOP.WAV", RampWave(kRate, true, 0, kRate)}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel->SetVolume(c.from);
        if (c.play) channel->Play("LOOP.WAV");
        channel->Fade(c.steps, c.target, c.stopAfter);
        if (c.steps >= 1 && c.playingAfter) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (channel->GetFadeState() != 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(channel->IsPlaying(), c.playingAfter);
        EXPECT_EQ(channel->GetStream()->GetVolume(), c.volumeAfter);
        EXPECT_EQ(channel->GetFadeState(), 0);
        channel->Stop(true);
    }
}

// The fade thread steps by the program's clock, not by how often it wakes: with the clock
// held it stays at its first step however long it waits, each 15 ms takes one step of
// (-1000 - -5000) / 32 = 125, and the 32nd stops the sound. (A game run on the test clock
// passes its seconds faster than real ones; a fade on real time lagged behind it.)
TEST_F(PcmStream, AFadeStepsByTheProgramsClock) {
    struct HeldClock {
        HeldClock() { plat::test_clock::Enable(1000); }
        ~HeldClock() { plat::test_clock::Disable(); }
    } clock;
    auto* probe = new FadeProbe;
    CWavePcmManager* channel = Channel(Archive("music.arc", {{"LOOP.WAV", RampWave(kRate, true, 0, kRate)}}), probe);
    auto settle = [&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!probe->IsIdle() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_TRUE(probe->IsIdle()) << "the fade thread did not take its due steps";
    };
    channel->SetVolume(-1000);
    channel->Play("LOOP.WAV");
    channel->Fade(32, -5000, true);
    settle();
    EXPECT_EQ(probe->BufferVolume(), -1125);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(probe->BufferVolume(), -1125) << "the clock stood still";
    struct Step {
        uint32_t advance;
        int32_t volume;
    } steps[] = {{14, -1125}, {1, -1250}, {150, -2500}, {19 * 15, -4875}};
    for (const Step& step : steps) {
        plat::test_clock::Advance(step.advance);
        settle();
        EXPECT_EQ(probe->BufferVolume(), step.volume) << "after " << step.advance << " ms more";
        EXPECT_TRUE(channel->IsPlaying());
    }
    plat::test_clock::Advance(15);
    settle();
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(channel->GetFadeState(), 0);
}

TEST_F(PcmStream, SetVolumeDuringAFadeEndsIt) {
    CWavePcmManager* channel = Channel(Archive("music.arc", {{"LOOP.WAV", RampWave(kRate, true, 0, kRate)}}));
    channel->SetVolume(-5000);
    channel->Play("LOOP.WAV");
    channel->Fade(100000, 0, false);
    EXPECT_EQ(channel->GetFadeState(), 1);
    channel->SetVolume(-602);
    EXPECT_EQ(channel->GetFadeState(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto out = Mix(channel->GetStream(), 3000);
    EXPECT_NEAR(out[2 * 2000], RampSample(2000) / 2, 2);
}

namespace {

// A stream whose thread the test plays: the real thread only waits for the quit, and
// a notification is handled when the test says, from a thread of its own, as the
// stream thread would handle it once it had the lock.
class StaleEndProbe : public CWaveSoundNotify {
public:
    void Run() override { m_QuitEvent.Handle()->Wait(plat::kInfinite); }
    bool EndSignalled() { return m_Events[kEndEvent].Handle()->IsSet(); }
    // The next attach gives the waiting end notification its chance between the new
    // file and the new positions.
    void ArmForNextAttach() { m_Armed = true; }
    int SetNotifyPositions() override {
        if (m_Armed) {
            m_Armed = false;
            // Another thread that wants the lock gets it only if the attach does not hold it.
            std::thread thread([this] {
                if (!m_Lock.TryLock()) return;
                HandleNotification(kEndEvent);
                m_Lock.Unlock();
            });
            thread.join();
        }
        return CWaveSoundNotify::SetNotifyPositions();
    }

private:
    bool m_Armed = false;
};

}  // namespace

// The end notification of a one-shot is delivered, and the stream thread has not yet had
// the lock to handle it, when the channel plays the next sound: the notification must
// not stop the new sound by closing its file.
TEST_F(PcmStream, AnEndNotificationLeftOverFromTheSoundBeforeDoesNotStopTheNextOne) {
    auto* probe = new StaleEndProbe;
    CWavePcmManager* channel = Channel(Archive("effect.arc", {{"ONE.WAV", RampWave(kRate * 3 / 10)}, {"TWO.WAV", RampWave(kRate)}}), probe);
    channel->Play("ONE.WAV");
    std::vector<int16_t> out(2 * kRate / 2);
    plat::audio::manual_mixing::Mix(out.data(), kRate / 2);
    ASSERT_TRUE(probe->EndSignalled()) << "the first sound's end was passed";

    probe->ArmForNextAttach();
    channel->Play("TWO.WAV");
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_FALSE(probe->EndSignalled()) << "the new positions dropped the old end";
    plat::audio::manual_mixing::Mix(out.data(), kRate / 2);
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < kRate / 2; ++i)
        if (out[2 * i] != RampSample(i) && wrong++ < 3) ADD_FAILURE() << "frame " << i << ": " << out[2 * i];
}
