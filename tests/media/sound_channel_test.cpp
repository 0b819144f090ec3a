// Sound channels: playing by name, pending names, prepared starts, channels sharing an
// archive, the channel kinds' archives and error switches, the sound memory pool, and
// the sample game's sounds.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/exceptions.h"
#include "core/win_app.h"
#include "media/sound_channels.h"
#include "platform/audio/audio_device.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "tests/core/config_fixture.h"
#include "tests/media/sound_fixture.h"
#include "tools/arctool/arc_writer.h"
#include "tools/oggtool/ogg_writer.h"
#include "tools/oggtool/voice_signal.h"

using SoundChannel = SoundFixture;

TEST_F(SoundChannel, PlayingAMissingMemberStopsTheCurrentSoundAndShowsNothing) {
    CWavePcmManager* channel = Channel(Archive("music.arc", {{"BGM.WAV", RampWave(kRate, true, 0, kRate)}}));
    EXPECT_TRUE(channel->Exists("BGM.WAV"));
    EXPECT_FALSE(channel->Exists("NONE.WAV"));
    channel->Play("BGM.WAV");
    Mix(channel->GetStream(), 4096);
    ASSERT_TRUE(channel->IsPlaying());
    channel->Play("NONE.WAV");
    EXPECT_FALSE(channel->IsPlaying());
    auto out = Mix(channel->GetStream(), 4096);
    EXPECT_EQ(out[2000], 0);
    // The prepared start of nothing plays nothing either: the ring holds only old bytes.
    channel->StartPrepared();
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_F(SoundChannel, AMemberThatIsNotAWavePlaysNothing) {
    CWavePcmManager* channel = Channel(Archive("music.arc", {{"TEXT.WAV", std::vector<uint8_t>(100, 'x')}}));
    channel->Play("TEXT.WAV");
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(channel->GetStream()->GetError(), 20);
}

TEST_F(SoundChannel, PendingNamesWaitForPlayPendingAndFadesForgetThem) {
    CWavePcmManager* channel = Channel(Archive("music.arc", {{"BGM.WAV", RampWave(kRate, true, 0, kRate)}}));
    channel->PlayPending();
    EXPECT_FALSE(channel->IsPlaying()) << "nothing pending, nothing plays";

    channel->ReserveName("BGM.WAV");
    EXPECT_TRUE(channel->HasPending());
    EXPECT_EQ(channel->GetPending(), "BGM.WAV");
    EXPECT_FALSE(channel->IsPlaying());
    channel->PlayPending();
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_FALSE(channel->HasPending());
    EXPECT_EQ(channel->GetPending(), "");

    channel->ReserveName("BGM.WAV");
    channel->Fade(10, -5000, true);
    EXPECT_FALSE(channel->HasPending());

    channel->ReserveName("BGM.WAV");
    channel->Stop(false);
    EXPECT_TRUE(channel->HasPending());
    channel->Stop(true);
    EXPECT_FALSE(channel->HasPending());
}

TEST_F(SoundChannel, APreparedTrackStartsFromItsBeginningAtTheStoredVolume) {
    CWavePcmManager* channel =
        Channel(Archive("music.arc", {{"A.WAV", RampWave(kRate * 2)}, {"B.WAV", RampWave(kRate * 3, true, 0, kRate * 3)}}));
    channel->Play("A.WAV");
    Mix(channel->GetStream(), kRate / 2);
    channel->SetVolume(-602);
    channel->Prepare("B.WAV");
    EXPECT_FALSE(channel->IsPlaying());
    Mix(channel->GetStream(), 2048);
    channel->StartPrepared();
    EXPECT_TRUE(channel->IsPlaying());
    auto out = Mix(channel->GetStream(), 4096);
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(out[2 * 4000], RampSample(4000) / 2, 2);
}

TEST_F(SoundChannel, EffectChannelsPlayingTheSameMemberDoNotDisturbEachOther) {
    std::string arc = Archive("effect.arc", {{"SE.WAV", RampWave(kRate * 3)}});
    CWavePcmManager* se = Channel(arc);
    CWavePcmManager* hse = Channel(arc);
    se->SetVolume(-10000);
    se->Play("SE.WAV");
    Mix(se->GetStream(), kRate);
    hse->Play("SE.WAV");
    auto out = Mix(hse->GetStream(), kRate * 2);
    for (uint32_t i = 0; i < kRate * 2; i += 997) ASSERT_EQ(out[2 * i], RampSample(i)) << i;
    EXPECT_TRUE(se->IsPlaying());
}

TEST_F(SoundChannel, IsPlayingTurnsFalseWhenATrackEnds) {
    CWavePcmManager* channel = Channel(Archive("effect.arc", {{"SE.WAV", RampWave(kRate / 5)}}));
    channel->Play("SE.WAV");
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_NE(FramesUntilStopped(channel, kRate, nullptr), 0u);
}

// Fifteen streams of 1 MiB fit in the pool, the sixteenth does not; closing gives back
// all that was taken.
TEST_F(SoundChannel, ThePoolHoldsFifteenStreams) {
    const uint32_t full = CDirectSound::SoundMemoryLeft();
    EXPECT_EQ(full, 17130016u);
    std::string arc = Archive("music.arc", {{"A.WAV", RampWave(100)}});
    for (int i = 0; i < 15; ++i) Channel(arc);
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), full - 15 * 1114112u);
    auto sixteenth = std::make_unique<CWavePcmManager>();
    sixteenth->SetStream(CreateWaveSound());
    sixteenth->OpenArchive(arc, true);
    EXPECT_EQ(sixteenth->CreateSound(kGameSoundFormat, kStaging), 0);
    EXPECT_EQ(sixteenth->GetStream()->GetError(), 24);
    sixteenth->Play("A.WAV");
    EXPECT_FALSE(sixteenth->IsPlaying()) << "a channel without a stream buffer stays silent";
    sixteenth.reset();
    channels.clear();
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), full);
}

// A stream whose buffer cannot be made keeps failing, holds no pool memory, and is made
// whole by a later Create that can make its buffer.
TEST_F(SoundChannel, AStreamWhoseBufferFailedFailsAgainUntilOneCanBeMade) {
    const uint32_t full = CDirectSound::SoundMemoryLeft();
    WAVEFORMATEX unplayable = kGameSoundFormat;
    unplayable.samplesPerSec = 22050;
    unplayable.avgBytesPerSec = 88200;
    std::string arc = Archive("music.arc", {{"A.WAV", RampWave(kRate / 5)}});
    for (bool notify : {false, true}) {
        SCOPED_TRACE(notify ? "notify" : "polling");
        std::unique_ptr<CWaveSoundThread> stream(notify ? static_cast<CWaveSoundThread*>(new CWaveSoundNotify)
                                                        : new PolledStream);
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(stream->Create(unplayable, kStaging), 0);
            EXPECT_EQ(stream->GetError(), 3);
            EXPECT_EQ(CDirectSound::SoundMemoryLeft(), full) << "the staging block is given back";
        }
        CWavePcmManager* channel = Channel(arc, stream.release());
        channel->Play("A.WAV");
        EXPECT_TRUE(channel->IsPlaying());
        EXPECT_NE(FramesUntilStopped(channel, kRate, nullptr), 0u);
        channels.clear();
    }
}

// A block whose charge is more than what is left is still given, after a message, and the
// count stops at 0; giving it back restores what it took.
TEST_F(SoundChannel, AnOverchargedBlockLeavesNothingAndGivesBackWhatItTook) {
    std::vector<void*> blocks;
    for (int i = 0; i < 15; ++i) blocks.push_back(CDirectSound::CommitSoundMemory(1048576));
    const uint32_t left = CDirectSound::SoundMemoryLeft();
    EXPECT_EQ(left, 418336u);
    void* last = CDirectSound::CommitSoundMemory(400000);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), 0u);
    auto boxes = plat::message_box_recorder::Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sound Buffer Memory out");
    static_cast<uint8_t*>(last)[399999] = 1;  // the whole block is usable
    EXPECT_EQ(CDirectSound::CommitSoundMemory(1), nullptr);
    CDirectSound::DecommitSoundMemory(last);
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), left);
    // A block given back early makes room for one of its size, never overlapping others.
    CDirectSound::DecommitSoundMemory(blocks[3]);
    void* again = CDirectSound::CommitSoundMemory(1048576);
    EXPECT_EQ(again, blocks[3]);
    for (void* b : blocks)
        if (b != blocks[3]) CDirectSound::DecommitSoundMemory(b);
    CDirectSound::DecommitSoundMemory(again);
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), 17130016u);
}

namespace {

// The channel kinds read their archive names from the data-version file and their error
// switches from the configuration.
class SoundChannelKinds : public ConfigFixture {
protected:
    void SetUp() override {
        plat::audio::manual_mixing::Enable();
        CDirectSound::Initialize(kGameSoundFormat);
    }
    void TearDown() override {
        CDirectSound::Terminate();
        plat::audio::manual_mixing::Disable();
    }
};

}  // namespace

TEST_F(SoundChannelKinds, EachKindReadsItsArchiveAndAMissingOneThrowsOnlyWhenItsSwitchIsOn) {
    std::vector<uint8_t> wave = SoundFixture::RampWave(100);
    std::vector<uint8_t> arc;
    std::string error;
    ASSERT_TRUE(arctool::BuildArchive({{"SE.WAV", wave}}, arctool::Packing::Raw, arc, &error));
    dir.Write("fx.arc", arc);
    std::string fileInfo = "<?xml version=\"1.0\"?>\n<GameFile><MusicArchive><File>" + dir.WindowsPath() +
                           "none.arc</File></MusicArchive><EffectArchive><File>" + dir.WindowsPath() +
                           "fx.arc</File></EffectArchive></GameFile>\n";
    Start("", fileInfo);
    App().GetConfigStore()->SetInt("/Config/Music/Error", 0);

    std::unique_ptr<IWaveManager> music;
    try {
        music.reset(CreatePcmChannel(PcmChannelKind::Music));
    } catch (const CExecException& e) {
        FAIL() << e.GetText();
    }
    music->Play("SE.WAV");
    EXPECT_FALSE(music->IsPlaying()) << "no music archive: the channel is silent";
    std::unique_ptr<IWaveManager> se(CreatePcmChannel(PcmChannelKind::Effect));
    std::unique_ptr<IWaveManager> hse(CreatePcmChannel(PcmChannelKind::HEffect));
    se->Play("SE.WAV");
    hse->Play("SE.WAV");
    EXPECT_TRUE(se->IsPlaying());
    EXPECT_TRUE(hse->IsPlaying());
    EXPECT_NE(se->GetArchive(), hse->GetArchive());
    EXPECT_NE(dynamic_cast<CWaveSoundNotify*>(se->GetStream()), nullptr) << "the notify variant always runs";

    App().GetConfigStore()->SetInt("/Config/Music/Error", 1);
    EXPECT_THROW(CreatePcmChannel(PcmChannelKind::Music), CExecException);
    plat::message_box_recorder::Take();
}

// The voice kind reads the voice archive and builds the notify variant of the Ogg stream
// with the voice format; a missing voice archive throws only when its switch is on.
TEST_F(SoundChannelKinds, TheVoiceKindPlaysOggMembersOfTheVoiceArchive) {
    std::vector<uint8_t> voice;
    oggtool::OggRecipe recipe;
    recipe.samples = oggtool::VoiceSamples(4410, 1);
    ASSERT_TRUE(oggtool::EncodeOgg(recipe, voice, nullptr));
    std::vector<uint8_t> arc;
    std::string error;
    ASSERT_TRUE(arctool::BuildArchive({{"V01A0001.OGG", voice}}, arctool::Packing::Raw, arc, &error));
    dir.Write("vo.arc", arc);
    Start("", "<?xml version=\"1.0\"?>\n<GameFile><VoiceArchive><File>" + dir.WindowsPath() +
                  "vo.arc</File></VoiceArchive></GameFile>\n");
    std::unique_ptr<IWaveManager> channel(CreateVoiceChannel());
    EXPECT_NE(dynamic_cast<COggSoundNotify*>(channel->GetStream()), nullptr) << "the notify variant always runs";
    EXPECT_EQ(channel->GetStream()->GetError(), 0);
    channel->Play("v01a0001.ogg");
    EXPECT_TRUE(channel->IsPlaying());

    Start("", "<?xml version=\"1.0\"?>\n<GameFile><VoiceArchive><File>" + dir.WindowsPath() +
                  "none.arc</File></VoiceArchive></GameFile>\n");
    EXPECT_THROW(CreateVoiceChannel(), CExecException);
    App().GetConfigStore()->SetInt("/Config/Voice/Error", 0);
    std::unique_ptr<IWaveManager> silent(CreateVoiceChannel());
    silent->Play("V01A0001.OGG");
    EXPECT_FALSE(silent->IsPlaying());
    plat::message_box_recorder::Take();
}

// The sample game's music and effects, as its build wrote and packed them, play through
// the channels: the music loops, a decide sound plays once and ends.
TEST_F(SoundChannel, TheSampleGamesMusicLoopsAndItsEffectsEnd) {
    const char* binary = std::getenv("VESS_BINARY_DIR");
    std::string game = std::string(binary ? binary : "") + "/game/";
    if (!plat::FileExists(game + "music.arc")) GTEST_SKIP() << "the sample game is not built";
    CWavePcmManager* music = Channel(plat::WindowsPath(game + "music.arc"));
    CWavePcmManager* effect = Channel(plat::WindowsPath(game + "effect.arc"));
    for (const char* name : {"OP_INST.WAV", "OP_INST_SHORT.WAV", "BGM_SAMPLE.WAV"}) {
        SCOPED_TRACE(name);
        music->Play(name);
        auto out = Mix(music->GetStream(), kRate * 11);
        EXPECT_TRUE(music->IsPlaying()) << "it loops past its end";
        int peak = 0;
        for (size_t i = out.size() - 2 * kRate; i < out.size(); ++i) peak = std::max(peak, std::abs(int{out[i]}));
        EXPECT_GT(peak, 3000) << "it still sounds after ten seconds";
    }
    music->Stop(true);
    for (const char* name : {"ses_001.wav", "ses_002.wav", "ses_003.wav", "ses_004.wav", "seg_001.wav"}) {
        SCOPED_TRACE(name);
        effect->Play(name);
        EXPECT_TRUE(effect->IsPlaying());
        EXPECT_NE(FramesUntilStopped(effect, kRate * 2, nullptr), 0u);
    }
}

// The device may be shut down while a channel still lives: the channel's stream keeps
// its pool block until it closes, and then the pool is gone for good.
TEST_F(SoundChannel, ChannelsMayOutliveTheDevice) {
    CWavePcmManager* channel = Channel(Archive("music.arc", {{"BGM.WAV", RampWave(kRate * 6, true, 0, kRate * 6)}}));
    channel->Play("BGM.WAV");
    Mix(channel->GetStream(), kRate);
    CDirectSound::Terminate();
    EXPECT_FALSE(CDirectSound::IsInitialized());
    EXPECT_EQ(CDirectSound::CommitSoundMemory(100), nullptr);
    channel->Stop(true);
    channel->Play("BGM.WAV");
    channels.clear();
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), 0u);
}
