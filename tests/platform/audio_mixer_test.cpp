// The mixer of the sound output, driven by hand into memory: what a buffer sounds like
// at a volume and pan, how its play cursor runs and wraps, and when its notification
// positions fire. One test plays through SDL's dummy driver, which keeps real time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

namespace audio = plat::audio;

namespace {

// The derived fields have to agree: 2 channels of 16 bits are 4 bytes a frame, and 44100 frames a
// second make 176400 bytes.
constexpr audio::WaveFormat kStereo16{audio::kFormatPcm, 2, 44100, 176400, 4, 16, 0};
constexpr audio::WaveFormat kMono16{audio::kFormatPcm, 1, 44100, 88200, 2, 16, 0};
constexpr audio::WaveFormat kMono8{audio::kFormatPcm, 1, 44100, 44100, 1, 8, 0};

class ManualMixer : public testing::Test {
protected:
    void SetUp() override {
        // Hand mixing must be on before the device opens, or a real driver would be chosen; the
        // driver's name confirms it.
        audio::manual_mixing::Enable();
        ASSERT_TRUE(audio::OpenDevice(nullptr));
        ASSERT_EQ(audio::DriverName(), "manual");
    }
    void TearDown() override {
        audio::CloseDevice();
        audio::manual_mixing::Disable();
    }

    // The caller owns the buffer. As a local of the test body it is gone before TearDown closes
    // the device.
    std::unique_ptr<audio::SoundBuffer> Buffer(const audio::WaveFormat& f, uint32_t bytes) {
        std::string error;
        auto b = audio::CreateBuffer(f, bytes, &error);
        EXPECT_TRUE(b) << error;
        return b;
    }
    // Fills the whole ring through Lock with 16-bit samples made by `sample(i)`.
    template <typename F>
    void Fill16(audio::SoundBuffer& b, F sample) {
        void *p1, *p2;
        uint32_t n1, n2;
        // A lock of the whole ring from offset 0 does not cross the end, so all of it lies in the
        // first part and the second needs no filling.
        ASSERT_TRUE(b.Lock(0, b.Size(), &p1, &n1, &p2, &n2));
        for (uint32_t i = 0; i < n1 / 2; ++i) {
            int16_t s = sample(i);
            std::memcpy(static_cast<uint8_t*>(p1) + 2 * i, &s, 2);
        }
        b.Unlock(p1, n1, p2, n2);
    }
    std::vector<int16_t> Mix(uint32_t frames) {
        std::vector<int16_t> out(frames * 2);
        audio::manual_mixing::Mix(out.data(), frames);
        return out;
    }
};

TEST_F(ManualMixer, MonoPlaysOnBothSidesAndVolumeAndPanAttenuate) {
    // Volume and pan count hundredths of a decibel. -602 is a factor of 10^(-6.02/20), about 0.5;
    // a negative pan figure here would be misread as moving left if the table did not show that it
    // lowers the right side.
    struct Case {
        int32_t volume, pan;
        int left, right;  // expected output for a sample of 10000
    } cases[] = {
        {0, 0, 10000, 10000},
        {-10000, 0, 0, 0},
        {-602, 0, 5000, 5000},        // -6.02 dB is half
        {0, 10000, 0, 10000},         // right only
        {0, -602, 10000, 5000},       // the right side loses 6 dB
        {-602, -602, 5000, 2500},
    };
    auto b = Buffer(kMono16, 4410 * 2);
    Fill16(*b, [](uint32_t) { return int16_t{10000}; });
    ASSERT_TRUE(b->Play(audio::kPlayLooping));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        ASSERT_TRUE(b->SetVolume(c.volume));
        ASSERT_TRUE(b->SetPan(c.pan));
        auto out = Mix(100);
        // A tolerance of 2 leaves room for the rounding of the gain.
        EXPECT_NEAR(out[0], c.left, 2);
        EXPECT_NEAR(out[1], c.right, 2);
        // Index 198 is the left sample of frame 99, the last one: a new volume holds from the
        // first frame on, with no fade.
        EXPECT_EQ(out[198], out[0]);
        EXPECT_EQ(out[199], out[1]);
    }
    // Values out of range are refused, not clamped; volume runs from -10000 to 0.
    EXPECT_FALSE(b->SetVolume(1));
    EXPECT_FALSE(b->SetVolume(-10001));
    EXPECT_FALSE(b->SetPan(10001));
}

TEST_F(ManualMixer, EightBitSamplesAreCentredOn128AndBuffersAddUpAndClip) {
    auto b8 = Buffer(kMono8, 1000);
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_TRUE(b8->Lock(0, 1000, &p1, &n1, &p2, &n2));
    std::memset(p1, 0xC0, n1);  // +64 of 128: half scale
    auto loud = Buffer(kStereo16, 4000);
    Fill16(*loud, [](uint32_t) { return int16_t{30000}; });
    b8->Play(audio::kPlayLooping);
    auto out = Mix(10);
    // 0xC0 is 192, 64 above the centre of 128, and times 256 that is 16384 on the 16-bit scale.
    EXPECT_EQ(out[0], 64 * 256);
    EXPECT_EQ(out[1], 64 * 256);
    loud->Play(audio::kPlayLooping);
    out = Mix(10);
    EXPECT_EQ(out[0], 32767);  // 16384 + 30000 clips
}

TEST_F(ManualMixer, TheCursorWrapsAndStopKeepsIt) {
    const uint32_t frames = 1000;
    auto b = Buffer(kMono16, frames * 2);
    Fill16(*b, [](uint32_t i) { return static_cast<int16_t>(i); });
    b->Play(audio::kPlayLooping);
    EXPECT_EQ(b->GetStatus(), audio::kStatusPlaying | audio::kStatusLooping);
    auto out = Mix(2500);
    // Each sample is its own frame index, so the output tells where the cursor was: frame 2000 of
    // the output is frame 0 of the third pass.
    for (uint32_t i = 0; i < 2500; ++i) ASSERT_EQ(out[2 * i], static_cast<int16_t>(i % frames)) << i;
    uint32_t play = 0, write = 0;
    b->GetCurrentPosition(&play, &write);
    // Cursors are byte offsets. 2500 frames in a ring of 1000 end at frame 500, which is byte
    // 1000.
    EXPECT_EQ(play, 500u * 2);
    EXPECT_NE(write, play);

    b->Stop();
    EXPECT_EQ(b->GetStatus(), 0u);
    out = Mix(10);
    EXPECT_EQ(out[0], 0);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 500u * 2);
    b->Play(audio::kPlayLooping);
    out = Mix(1);
    // Play goes on from the kept cursor and does not start over.
    EXPECT_EQ(out[0], 500);
}

TEST_F(ManualMixer, PositionsFireOncePerPassAndTheFirstMixFiresOffsetZero) {
    const uint32_t frames = 4410;
    auto b = Buffer(kStereo16, frames * 4);
    plat::Event atZero(true, false), atMiddle(true, false), atStop(true, false);
    // Offsets are in bytes: the ring has 17640, and frames * 2 = 8820 is the start of frame 2205.
    // The stop entry stands for an event, not a place in the ring.
    audio::NotifyPosition positions[] = {{0, &atZero}, {frames * 2, &atMiddle}, {audio::kOffsetStop, &atStop}};
    ASSERT_TRUE(b->SetNotificationPositions(positions, 3));
    b->Play(audio::kPlayLooping);
    EXPECT_FALSE(b->SetNotificationPositions(positions, 3)) << "refused while playing";

    int zero = 0, middle = 0;
    // Three passes in periods of 441 frames, which do not divide the ring evenly.
    for (uint32_t mixed = 0; mixed < frames * 3; mixed += 441) {
        Mix(441);
        // Each event is reset once counted, so that its next firing can be seen.
        if (atZero.IsSet()) {
            ++zero;
            atZero.Reset();
        }
        if (atMiddle.IsSet()) {
            ++middle;
            atMiddle.Reset();
        }
        if (mixed == 0) {
            EXPECT_EQ(zero, 1) << "offset 0 fires on the first mix after play";
        }
    }
    // The last mix ends exactly at the wrap. Offset 0 fires when a mix plays from it, not when the
    // cursor arrives there, so the count is 3 and not 4.
    EXPECT_EQ(zero, 3);
    EXPECT_EQ(middle, 3);
    // Wrapping is no stop. Only the call below signals it, and it does so without another mix.
    EXPECT_FALSE(atStop.IsSet());
    b->Stop();
    EXPECT_TRUE(atStop.IsSet());
    atStop.Reset();
    b->Stop();
    EXPECT_FALSE(atStop.IsSet()) << "only a playing buffer signals its stop";
}

TEST_F(ManualMixer, AOneShotStopsAtItsEndAndSignalsTheStop) {
    auto b = Buffer(kMono16, 1000 * 2);
    Fill16(*b, [](uint32_t) { return int16_t{1234}; });
    plat::Event atStop(true, false);
    audio::NotifyPosition stop{audio::kOffsetStop, &atStop};
    b->SetNotificationPositions(&stop, 1);
    b->Play(0);
    auto out = Mix(1500);
    // Frame 999 is the last of the buffer; from frame 1000 on the mix is silent.
    EXPECT_EQ(out[2 * 999], 1234);
    EXPECT_EQ(out[2 * 1000], 0);
    EXPECT_EQ(b->GetStatus(), 0u);
    EXPECT_TRUE(atStop.IsSet());
    // Starts at 1 so that the 0 below must come from the call. Running out rewinds the cursor,
    // whereas Stop keeps it.
    uint32_t play = 1;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
}

TEST_F(ManualMixer, AStopDropsNotificationsNotYetDelivered) {
    auto b = Buffer(kMono16, 1000 * 2);
    plat::Event atZero(true, false);
    audio::NotifyPosition zero{0, &atZero};
    b->SetNotificationPositions(&zero, 1);
    b->Play(audio::kPlayLooping);
    std::vector<int16_t> out(200);
    // The mixer reached offset 0, but its delivery comes after the stop.
    EXPECT_TRUE(audio::Mixer::Instance().Mix(out.data(), 100));
    b->Stop();
    // The mixer is driven directly because the fixture's Mix also delivers. Mixing collects what
    // is due and Deliver sets the events, so the stop can fall between the two.
    audio::Mixer::Instance().Deliver();
    EXPECT_FALSE(atZero.IsSet());
}

TEST_F(ManualMixer, LockGivesTwoPartsAcrossTheEnd) {
    auto b = Buffer(kStereo16, 4000);
    void *p1, *p2;
    uint32_t n1, n2;
    // From 3000 there are 1000 bytes to the end of the ring; the other 1000 start again at offset
    // 0.
    ASSERT_TRUE(b->Lock(3000, 2000, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 1000u);
    EXPECT_EQ(n2, 1000u);
    EXPECT_NE(p2, nullptr);
    // An offset equal to the size is already outside, and so is a length above it.
    EXPECT_FALSE(b->Lock(4000, 4, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(b->Lock(0, 4001, &p1, &n1, &p2, &n2));
}

TEST_F(ManualMixer, BuffersNeedAPlayableFormat) {
    std::string error;
    audio::WaveFormat wrongRate = kStereo16;
    wrongRate.samplesPerSec = 22050;
    // Kept in step with the rate (22050 * 4), so the rate is the only thing to refuse.
    wrongRate.avgBytesPerSec = 88200;
    EXPECT_FALSE(audio::CreateBuffer(wrongRate, 4000, &error));
    EXPECT_FALSE(error.empty());
    audio::WaveFormat badAlign = kStereo16;
    badAlign.blockAlign = 3;
    EXPECT_FALSE(audio::CreateBuffer(badAlign, 4000, &error));
    EXPECT_FALSE(audio::CreateBuffer(kStereo16, 3, &error)) << "less than one frame";
}

TEST(AudioDevice, NoBufferWithoutTheDevice) {
    std::string error;
    EXPECT_FALSE(audio::CreateBuffer(kStereo16, 4000, &error));
    EXPECT_FALSE(error.empty());
}

// With no output to be had the device falls back on SDL's dummy driver, which plays in
// real time: the cursor runs and notifications reach their events through the delivery
// thread.
TEST(AudioDevice, WithoutAnOutputSdlsDummyDriverPlaysInRealTime) {
    audio::manual_mixing::Disable();
    std::string saved = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    // An unknown driver name makes the first attempt to open fail. The variable is written back
    // before the ASSERT, which may leave the test.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    bool opened = audio::OpenDevice(&error);
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(audio::DriverName(), "dummy");
    {
        // The inner block frees the buffer before the device closes.
        auto b = audio::CreateBuffer(kStereo16, 176400, &error);
        ASSERT_TRUE(b) << error;
        plat::Event atZero(true, false), atHalf(true, false);
        // 176400 bytes last one second, so the second position is due after half a second; the
        // waits of 10 seconds are only upper bounds.
        audio::NotifyPosition positions[] = {{0, &atZero}, {88200, &atHalf}};
        b->SetNotificationPositions(positions, 2);
        b->Play(audio::kPlayLooping);
        EXPECT_TRUE(atZero.Wait(10000));
        EXPECT_TRUE(atHalf.Wait(10000));
        uint32_t play = 0;
        b->GetCurrentPosition(&play, nullptr);
        EXPECT_GT(play, 0u);
        // The events are declared after the buffer and so die before it. Stopping first keeps the
        // mixer from signalling them then.
        b->Stop();
    }
    audio::CloseDevice();
    EXPECT_FALSE(audio::IsDeviceOpen());
}

}  // namespace
