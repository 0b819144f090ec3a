// The sound command families (15 music, 16 effects, 17 the second effect set, 18 voices)
// called from scripts, over channels of the document on a sound device mixed by hand:
// channel creation, play, stop, fades, reservations, the voices' speaker rules and
// g_VoiceNames, and channel numbers that reach no channel.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/config_accessors.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "media/direct_sound.h"
#include "media/wave_ogg_manager.h"
#include "media/wave_pcm_manager.h"
#include "media/wave_sound_thread.h"
#include "platform/audio/audio_device.h"
#include "script/func_music.h"
#include "script/func_voice.h"
#include "script/history_buffer.h"
#include "tests/script/script_fixture.h"
#include "tools/arctool/arc_writer.h"
#include "tools/oggtool/ogg_writer.h"
#include "tools/oggtool/voice_signal.h"
#include "tools/wavtool/wave_writer.h"

namespace {

// Checks the sound commands by running short scripts and then looking at three things: the channel
// objects, the volume of their streams and the samples that come out of the mixer. A test builds
// its source from FamilyCall, Play and Reserve, runs it with RunScript or Ask, and reaches the
// resulting channel through Channel. Sound moves on when a test calls Mix, while fades run in real
// time and are waited for with AwaitFade. Channels belong to the document and must first be made
// with sub-command 0. The voice names are global, so the fixture clears them before and after each
// test.
constexpr uint32_t kRate = 44100;

// Each sample holds the number of its own frame, so a mixed sample tells which frame was being
// played and at what gain. With loop set, the loop runs to the last frame, so the whole sound
// repeats.
std::vector<uint8_t> RampWave(uint32_t frames, bool loop) {
    wavtool::WaveRecipe recipe;
    recipe.data = wavtool::IndexRamp(frames, 2);
    recipe.sampler = loop;
    recipe.loopEnd = frames;
    return wavtool::BuildWave(recipe);
}

// A failed encoding is reported with EXPECT because ASSERT cannot return from a function that has
// a result. The test then goes on with whatever the buffer holds.
std::vector<uint8_t> Voice(uint32_t frames) {
    oggtool::OggRecipe recipe;
    recipe.samples = oggtool::VoiceSamples(frames, 1);
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(oggtool::EncodeOgg(recipe, file, &error)) << error;
    return file;
}

// The frame index a ramp sample stands for (left channel).
int16_t RampSample(uint32_t frame) { return static_cast<int16_t>(static_cast<uint16_t>(frame)); }

}  // namespace

class SoundFamilies : public ScriptFixture {
protected:
    // The order matters: FileInfo.xml names the archives and is written before InitPaths runs, and
    // manual mixing is switched on before CDirectSound is initialized, so the device is opened for
    // mixing by hand.
    void SetUp() override {
        ScriptFixture::SetUp();
        // File names are appended to this path with nothing between them, so it has to end in a
        // separator.
        const std::string at = dir.WindowsPath();
        dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><ScriptArchive><File>" + at + "script.arc</File></ScriptArchive>" +
                                      "<MusicArchive><File>" + at + "music.arc</File></MusicArchive>" +
                                      "<EffectArchive><File>" + at + "effect.arc</File></EffectArchive>" +
                                      "<VoiceArchive><File>" + at + "voice.arc</File></VoiceArchive></GameFile>\n");
        App().InitPaths();
        // The looping track lasts one second (44100 frames) and the other 0.3 seconds (13230
        // frames). Tests that mix past an end rely on these lengths.
        Pack("music.arc", {{"LOOP.WAV", RampWave(kRate, true)}, {"ONCE.WAV", RampWave(kRate * 3 / 10, false)}});
        Pack("effect.arc", {{"SE.WAV", RampWave(kRate * 3 / 10, false)}});
        const auto voice = Voice(kRate / 2);
        // All voices share the same half second of sound (22050 frames), so tests tell them apart
        // by name and volume and not by their samples. The two group files differ in the speaker
        // letters after the number.
        Pack("voice.arc", {{"V01A0001.OGG", voice},
                           {"V01B0001.OGG", voice},
                           {"V01C0001.OGG", voice},
                           {"V01X_0001A.OGG", voice},
                           {"V01X_0001AB.OGG", voice}});
        plat::audio::manual_mixing::Enable();
        CDirectSound::Initialize(kGameSoundFormat);
        for (auto& name : g_VoiceNames) name.clear();
    }
    // Undoes SetUp in reverse. A test may already have released the document itself, so
    // ReleaseDocument has to accept being called a second time.
    void TearDown() override {
        // The document lets its channels go before the device closes.
        ReleaseDocument();
        doc = nullptr;
        CDirectSound::Terminate();
        plat::audio::manual_mixing::Disable();
        for (auto& name : g_VoiceNames) name.clear();
        ScriptFixture::TearDown();
    }

    // A failed ASSERT returns from Pack alone. SetUp carries on, and the tests that need the
    // archive then fail as well.
    void Pack(const std::string& file, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
        std::vector<arctool::Member> list;
        for (const auto& [name, data] : members) list.push_back({name, data});
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(arctool::BuildArchive(list, arctool::Packing::Raw, bytes, &error)) << error;
        dir.Write(file, bytes);
    }

    // Runs the source as a script; the messages it showed.
    std::vector<std::string> RunScript(const std::string& source) {
        // Reading the messages also empties them, so this call drops what earlier runs left and
        // the result holds the messages of this run.
        Messages();
        // The closing "end" is added here, so a source must finish with a newline and needs no end
        // of its own.
        EXPECT_EQ(Run(Make(source + "end\n")), CPelmorDoc::DOCUMENT_END_SCRIPT);
        return Messages();
    }
    // Runs one family call that pushes its answer; the answer.
    int32_t Ask(int family, int sub, int32_t channel) {
        // The answer is read after the script has ended, which works because the stack outlives
        // the run. Messages of this run are dropped; a test that wants them calls RunScript.
        RunScript(FamilyCall(family, sub, {channel}));
        return Top().value;
    }
    // Arguments go on the stack first, then the sub-command, then the family. Play(15, 0,
    // "loop.wav") becomes push 0, pushs "loop.wav", push 1, push 15, family.
    static std::string Play(int family, int32_t channel, const std::string& name) {
        return "push " + std::to_string(channel) + "\npushs \"" + name + "\"\npush 1\npush " + std::to_string(family) + "\nfamily\n";
    }
    // Same layout as Play, with sub-command 5. The name is only remembered; sub-command 6 or a
    // fade-in (4) starts it later.
    static std::string Reserve(int family, int32_t channel, const std::string& name) {
        return "push " + std::to_string(channel) + "\npushs \"" + name + "\"\npush 5\npush " + std::to_string(family) + "\nfamily\n";
    }

    // The document keeps ownership, so the pointer is dead once the document is released or
    // replaced. An index past the list gives null.
    IWaveManager* Channel(CPelmorDoc::SoundChannelList list, size_t i) {
        auto& channels = doc->GetSoundChannels(list);
        return i < channels.size() ? channels[i].get() : nullptr;
    }

    // Mixes `frames` frames in periods of 1024; after each, every channel's stream thread
    // handles what the period signalled before the next is mixed, as in real time.
    std::vector<int16_t> Mix(uint32_t frames) {
        // Two samples per frame, left then right, so the left sample of frame f is out[2 * f].
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        for (uint32_t done = 0; done < frames;) {
            // The last period takes what remains: for 22050 frames that is 21 periods of 1024 and
            // one of 546.
            uint32_t n = std::min<uint32_t>(1024, frames - done);
            plat::audio::manual_mixing::Mix(out.data() + 2 * static_cast<size_t>(done), n);
            done += n;
            SettleSoundChannels(*doc);
        }
        return out;
    }
    // Waits (in real time: fades step every 15 ms) until the channel's fade is over.
    static void AwaitFade(IWaveManager* channel) {
        // The limit makes a fade that never ends fail the check below instead of hanging the test
        // run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (channel->GetFadeState() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(channel->GetFadeState(), 0) << "the fade ended";
    }
};

TEST_F(SoundFamilies, SubCommandZeroAppendsChannelsOfTheFamilysKindToItsList) {
    struct Case {
        int family;
        CPelmorDoc::SoundChannelList list;
        bool voice;
        const char* member;  // a member of the archive the family reads
    } cases[] = {
        {15, CPelmorDoc::kMusicChannels, false, "LOOP.WAV"},
        {16, CPelmorDoc::kEffectChannels, false, "SE.WAV"},
        {17, CPelmorDoc::kHEffectChannels, false, "SE.WAV"},
        {18, CPelmorDoc::kVoiceChannels, true, "V01A0001.OGG"},
    };
    // Taken before any channel exists, as the level the memory must return to once the document is
    // gone.
    size_t before = CDirectSound::SoundMemoryLeft();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        // Two calls for two channels each must give four: a later call adds to the list and does
        // not replace it.
        EXPECT_TRUE(RunScript(FamilyCall(c.family, 0, {2}) + FamilyCall(c.family, 0, {2})).empty());
        auto& channels = doc->GetSoundChannels(c.list);
        ASSERT_EQ(channels.size(), 4u);
        for (auto& channel : channels) {
            if (c.voice)
                EXPECT_NE(dynamic_cast<CWaveOggManager*>(channel.get()), nullptr);
            else
                EXPECT_NE(dynamic_cast<CWavePcmManager*>(channel.get()), nullptr);
            // Finding the member shows that the channel was opened on its family's own archive.
            // Families 16 and 17 both read the effect archive.
            EXPECT_TRUE(channel->Exists(c.member));
        }
        // Channels 0-3 are those four, in the order made.
        EXPECT_EQ(Ask(c.family, 7, 3), 0);
        EXPECT_TRUE(Messages().empty());
    }
    EXPECT_LT(CDirectSound::SoundMemoryLeft(), before);
    // The document lets them go, and their pool blocks with them.
    ReleaseDocument();
    doc = nullptr;
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), before);
}

TEST_F(SoundFamilies, PlayStartsTheNamedSoundAtTheFamilysVolumeAndStopEndsIt) {
    // The script spells the name in lower case while the archive holds LOOP.WAV, so the lookup
    // must ignore case.
    RunScript(FamilyCall(15, 0, {1}) + Play(15, 0, "loop.wav"));
    IWaveManager* music = Channel(CPelmorDoc::kMusicChannels, 0);
    EXPECT_EQ(Ask(15, 7, 0), 1);
    EXPECT_EQ(music->GetStream()->GetVolume(), GetMusicAttenuation());
    EXPECT_EQ(GetMusicAttenuation(), -1250);  // 75 of 100
    auto out = Mix(kRate / 2);
    // -1250 is a gain of 10^(-1250/2000).
    const double gain = 0.2371;
    // Output frame n must be sound frame n, scaled: 10000 * 0.2371 = 2371 and 20000 * 0.2371 =
    // 4742. The tolerance of 2 covers rounding of the gain and of the samples.
    for (uint32_t frame : {10000u, 20000u})
        EXPECT_NEAR(out[2 * frame], RampSample(frame) * gain, 2) << frame;
    RunScript(FamilyCall(15, 2, {0}));
    EXPECT_EQ(Ask(15, 7, 0), 0);
}

TEST_F(SoundFamilies, ADisabledFamilyStillPlaysButSilently) {
    SetConfigInt("/Config/Effect/Enable", 0);
    RunScript(FamilyCall(16, 0, {1}) + Play(16, 0, "SE.WAV"));
    IWaveManager* se = Channel(CPelmorDoc::kEffectChannels, 0);
    EXPECT_TRUE(se->IsPlaying());
    // -10000 is the lowest volume DirectSound knows, which is silence.
    EXPECT_EQ(se->GetStream()->GetVolume(), -10000);
    // These 11025 frames lie inside the 13230 of SE.WAV, so the zeros come from the volume and not
    // from a sound that is over. The next 11025 carry it past its end.
    auto out = Mix(kRate / 4);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
    // It ends as it would at any volume.
    Mix(kRate / 4);
    EXPECT_FALSE(se->IsPlaying());
}

TEST_F(SoundFamilies, FadeOutFadesAnEnabledFamilyAndStopsADisabledOneAtOnce) {
    for (int enabled : {1, 0}) {
        SCOPED_TRACE(enabled);
        // A new document gives each round an empty channel list, so channel 0 is the one made in
        // this round.
        NewDocument();
        SetConfigInt("/Config/Music/Enable", enabled);
        RunScript(FamilyCall(15, 0, {1}) + Play(15, 0, "LOOP.WAV") + Reserve(15, 0, "ONCE.WAV"));
        IWaveManager* music = Channel(CPelmorDoc::kMusicChannels, 0);
        // The step count comes first and the channel second: ten steps, channel 0.
        RunScript(FamilyCall(15, 3, {10, 0}));
        EXPECT_FALSE(music->HasPending()) << "the reservation is forgotten";
        if (enabled) {
            // State 2 is a fade out, 1 a fade in and 0 no fade. The disabled round has no fade to
            // wait for and must already be stopped here.
            EXPECT_EQ(music->GetFadeState(), 2);
            AwaitFade(music);
            EXPECT_EQ(music->GetStream()->GetVolume(), -5000);
        }
        EXPECT_FALSE(music->IsPlaying());
    }
}

TEST_F(SoundFamilies, FadeInStartsAReservedNameQuietAndRaisesItToTheFamilysVolume) {
    RunScript(FamilyCall(15, 0, {2}) + Reserve(15, 0, "LOOP.WAV"));
    IWaveManager* music = Channel(CPelmorDoc::kMusicChannels, 0);
    // So many steps that the fade stays at its start while the test listens.
    RunScript(FamilyCall(15, 4, {1000000, 0}));
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(music->HasPending());
    EXPECT_EQ(music->GetFadeState(), 1);
    auto out = Mix(kRate / 2);
    const double gain = 0.003162;  // -5000
    // The quiet start is still audible: 20000 * 0.003162 is about 63, so a silent channel would
    // fail here.
    EXPECT_NEAR(out[2 * 20000], RampSample(20000) * gain, 2);
    // Moves the volume away from the start of the fade, to a value that is not the target either,
    // so the next fade has to bring it to the family's volume.
    music->SetVolume(-3000);

    // Without a reservation the playing sound is faded, to the family's volume.
    RunScript(FamilyCall(15, 4, {10, 0}));
    // The ten-step fade must replace the one with a million steps. At 15 ms a step the old one
    // would run for hours and AwaitFade would give up.
    EXPECT_EQ(music->GetFadeState(), 1);
    AwaitFade(music);
    EXPECT_EQ(music->GetStream()->GetVolume(), GetMusicAttenuation());
    EXPECT_TRUE(music->IsPlaying());

    // A disabled family takes its volume at once: silence.
    SetConfigInt("/Config/Music/Enable", 0);
    RunScript(Reserve(15, 1, "ONCE.WAV") + FamilyCall(15, 4, {10, 1}));
    IWaveManager* second = Channel(CPelmorDoc::kMusicChannels, 1);
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_EQ(second->GetFadeState(), 0);
    EXPECT_EQ(second->GetStream()->GetVolume(), -10000);
}

TEST_F(SoundFamilies, PlayingTheReservedNameForgetsItOnMusicButNotOnVoices) {
    RunScript(FamilyCall(15, 0, {1}) + FamilyCall(18, 0, {1}) + Reserve(15, 0, "LOOP.WAV") + Reserve(18, 0, "v01a0001.ogg"));
    EXPECT_EQ(Ask(15, 8, 0), 1);
    EXPECT_EQ(Ask(18, 8, 0), 1);
    RunScript(FamilyCall(15, 6, {0}) + FamilyCall(18, 6, {0}));
    EXPECT_EQ(Ask(15, 7, 0), 1);
    // Music drops the reservation once it is played, while the voice below still reports its own,
    // so the same voice can be started again.
    EXPECT_EQ(Ask(15, 8, 0), 0);
    EXPECT_EQ(Ask(18, 7, 0), 1);
    EXPECT_EQ(Ask(18, 8, 0), 1);
    EXPECT_EQ(g_VoiceNames[0], "v01a0001.ogg");
    std::string reserved;
    // The family object is a temporary and is given no document, yet it sees the reservation the
    // script made, so the reservation is not kept in the object.
    CFuncVoice().GetReservedName(&reserved, 0);
    EXPECT_EQ(reserved, "v01a0001.ogg");
}

TEST_F(SoundFamilies, AVoiceWhoseSpeakerIsOffIsNotStartedAndItsNameIsNotKept) {
    RunScript(FamilyCall(18, 0, {1}) + Play(18, 0, "v01a0001.ogg"));
    IWaveManager* voice = Channel(CPelmorDoc::kVoiceChannels, 0);
    ASSERT_TRUE(voice->IsPlaying());
    // The first argument is the switch and the second the speaker, the reverse of
    // SetCharVoiceVolume. Speaker numbers do not follow the letters: a is 0, c is 1 and b is 2.
    SetCharVoiceEnabled(0, 2);  // speaker "b"
    RunScript(Play(18, 0, "v01b0001.ogg"));
    EXPECT_EQ(g_VoiceNames[0], "v01a0001.ogg");
    EXPECT_TRUE(voice->IsPlaying()) << "the voice before plays on";
    // Nor does any voice when voices are off, not even by reservation.
    SetConfigInt("/Config/Voice/Enable", 0);
    // Speaker "c" is still on, so it is the setting for all voices that refuses both starts. The
    // stop comes first and clears the old name, so any name found afterwards would have been
    // written by a refused start.
    RunScript(FamilyCall(18, 2, {0}) + Play(18, 0, "v01c0001.ogg") + Reserve(18, 0, "v01c0001.ogg") + FamilyCall(18, 6, {0}));
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(g_VoiceNames[0], "");
}

TEST_F(SoundFamilies, VoiceNamesFollowChannelsZeroToTwo) {
    SetCharVoiceVolume(0, 0.5f);  // speaker "a" at half
    SetCharVoiceEnabled(0, 2);    // speaker "b" off: a group voice of a and b keeps a
    // Four channels but three name slots: channel 3 plays without its name being kept. The group
    // voice asks for a and b, and with b off the name becomes v01x_0001a.ogg, which the archive
    // also holds.
    RunScript(FamilyCall(18, 0, {4}) + Play(18, 0, "V01A0001.OGG") + Play(18, 1, "v01c0001.ogg") +
              Play(18, 2, "v01x_0001ab.ogg") + Play(18, 3, "v01c0001.ogg"));
    EXPECT_EQ(g_VoiceNames[0], "V01A0001.OGG");
    EXPECT_EQ(g_VoiceNames[1], "v01c0001.ogg");
    EXPECT_EQ(g_VoiceNames[2], "v01x_0001a.ogg");
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Channel(CPelmorDoc::kVoiceChannels, i)->IsPlaying()) << i;
    // Each plays at its speaker's volume; a group voice at the volume of other speakers.
    EXPECT_EQ(Channel(CPelmorDoc::kVoiceChannels, 0)->GetStream()->GetVolume(), GetVoiceAttenuation(0));
    EXPECT_EQ(Channel(CPelmorDoc::kVoiceChannels, 1)->GetStream()->GetVolume(), GetVoiceAttenuation(1));
    EXPECT_EQ(Channel(CPelmorDoc::kVoiceChannels, 2)->GetStream()->GetVolume(), GetVoiceAttenuation(6));
    EXPECT_EQ(Channel(CPelmorDoc::kVoiceChannels, 3)->GetStream()->GetVolume(), GetVoiceAttenuation(1));
    // Without a difference between the two volumes, the checks above could not tell one speaker's
    // volume from another's.
    EXPECT_NE(GetVoiceAttenuation(0), GetVoiceAttenuation(1));
    auto out = Mix(kRate / 4);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t s) { return std::abs(s) > 1000; }));

    // Stopping channel 2 clears only its name; stopping channel 3 touches none.
    RunScript(FamilyCall(18, 2, {2}) + FamilyCall(18, 2, {3}));
    EXPECT_FALSE(Channel(CPelmorDoc::kVoiceChannels, 2)->IsPlaying());
    EXPECT_FALSE(Channel(CPelmorDoc::kVoiceChannels, 3)->IsPlaying());
    EXPECT_EQ(g_VoiceNames[0], "V01A0001.OGG");
    EXPECT_EQ(g_VoiceNames[1], "v01c0001.ogg");
    EXPECT_EQ(g_VoiceNames[2], "");
    // A voice played until it ends keeps its name until it is stopped.
    Mix(kRate / 2);
    // By now 11025 + 22050 = 33075 frames have been mixed, more than the 22050 of the voice, so it
    // ended without a stop command.
    EXPECT_FALSE(Channel(CPelmorDoc::kVoiceChannels, 0)->IsPlaying());
    EXPECT_EQ(g_VoiceNames[0], "V01A0001.OGG");
}

TEST_F(SoundFamilies, ReservingAVoiceRecordsItForTheBacklog) {
    RunScript(FamilyCall(18, 0, {1}) + FamilyCall(22, 0, {4}));
    CHistoryBuffer* history = vm().GetHistory();
    // The cases below read and write the current history entry, so the test cannot go on without
    // one.
    ASSERT_TRUE(history->Advance());
    // STATUS_RECORD alone records nothing. With STATUS_RECORD_CODE it flags the history entry, and
    // with STATUS_RECORD_VOICE_NAMES as well the name goes to the list of the script machine and
    // the entry stays unflagged.
    struct Case {
        uint32_t bits;
        bool named, flagged;
    } cases[] = {
        {0, false, false},
        {STATUS_RECORD, false, false},
        {STATUS_RECORD | STATUS_RECORD_CODE, false, true},
        {STATUS_RECORD_VOICE_NAMES | STATUS_RECORD | STATUS_RECORD_CODE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // The whole status word is replaced and both results are reset, so nothing from one case
        // reaches the next.
        doc->SetStatusWord(c.bits);
        vm().GetVoiceNames().clear();
        history->GetCurrentEntry()->voiceFlag = 0;
        RunScript(Reserve(18, 0, "v01a0001.ogg"));
        EXPECT_EQ(vm().GetVoiceNames(), c.named ? std::vector<std::string>{"v01a0001.ogg"} : std::vector<std::string>{});
        EXPECT_EQ(history->GetCurrentEntry()->voiceFlag, c.flagged ? 1 : 0);
        EXPECT_EQ(Ask(18, 8, 0), 1) << "reserved in every case";
    }
}

TEST_F(SoundFamilies, ChannelNumbersThatReachNoChannelDoNothingAndAreShown) {
    RunScript(FamilyCall(15, 0, {2}) + FamilyCall(18, 0, {3}));
    struct Case {
        int family;
        int32_t channel;
    } cases[] = {{15, 2}, {15, -1}, {15, 2147483647}, {16, 0}, {17, 0}, {18, 3}, {18, -2}};
    // Two music channels make 2 the first number past the end. Families 16 and 17 have no channels
    // at all, so even 0 fails there.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + " " + std::to_string(c.channel));
        const std::string shown = FormatString("チャンネル %d は作成されていません", c.channel);
        for (const std::string& source :
             {Play(c.family, c.channel, "v01a0001.ogg"), FamilyCall(c.family, 2, {c.channel}), FamilyCall(c.family, 3, {5, c.channel}),
              FamilyCall(c.family, 4, {5, c.channel}), Reserve(c.family, c.channel, "v01a0001.ogg"),
              FamilyCall(c.family, 6, {c.channel})}) {
            // Each command runs as a script of its own, so the single message belongs to that
            // command.
            auto messages = RunScript(source);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(shown), std::string::npos) << messages[0];
        }
        EXPECT_EQ(Ask(c.family, 7, c.channel), 0);
        EXPECT_EQ(Ask(c.family, 8, c.channel), 0);
    }
    for (const auto& name : g_VoiceNames) EXPECT_EQ(name, "");
    // Channel 2 is the last voice channel that does exist; it answers 0 because nothing was
    // started on it.
    EXPECT_EQ(Ask(18, 7, 2), 0);
    // Other sub-commands do nothing and push nothing.
    const size_t depth = vm().GetStack().size();
    EXPECT_TRUE(RunScript(FamilyCall(15, 9, {0})).empty());
    EXPECT_EQ(vm().GetStack().size(), depth + 1) << "the argument stays";
}

// The screens build the families on the stack and call them directly.
TEST_F(SoundFamilies, APreparedTrackStartsWhenTold) {
    RunScript(FamilyCall(15, 0, {1}));
    CFuncMusic music;
    // Prepare loads the track without starting it; StartPrepared then needs just the channel.
    music.Prepare("LOOP.WAV", 0);
    EXPECT_FALSE(music.IsPlaying(0));
    music.StartPrepared(0);
    EXPECT_TRUE(music.IsPlaying(0));
    EXPECT_EQ(Channel(CPelmorDoc::kMusicChannels, 0)->GetStream()->GetVolume(), GetMusicAttenuation());
    music.Play("ONCE.WAV", 0, 0);
    music.Stop(0);
    EXPECT_FALSE(music.IsPlaying(0));
}
