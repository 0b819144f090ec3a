// Voices played through a voice channel and mixed by hand: a voice plays its decoded
// samples once and stops, also when its length is a whole number of seconds; a voice
// with loop comments loops without a gap; the pool holds thirteen voice streams.
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <cstring>

#include "media/ogg_sound_notify.h"
#include "media/sound_channels.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "tests/media/ogg_fixture.h"
#include "tests/media/sound_fixture.h"

using OggStream = SoundFixture;
using namespace ogg_testing;

namespace {

constexpr uint32_t kRate = 44100;

struct Voice {
    std::vector<uint8_t> file;
    std::vector<int16_t> samples;  // what libvorbisfile decodes, by the decoder's rule
};

Voice MakeVoice(uint32_t frames, std::vector<std::string> comments = {}) {
    oggtool::OggRecipe recipe = VoiceRecipe(frames);
    recipe.comments = std::move(comments);
    Voice v;
    v.file = Encode(recipe);
    int64_t decoded = 0;
    std::vector<uint8_t> bytes = ReferenceDecode(v.file, 16, &decoded);
    EXPECT_EQ(decoded, frames);
    v.samples.resize(bytes.size() / 2);
    std::memcpy(v.samples.data(), bytes.data(), bytes.size());
    return v;
}

// Counts the frames of the mix (left side; a mono voice plays on both) that differ from
// `expected(i)`, reporting the first few.
template <class Expected>
uint32_t WrongFrames(const std::vector<int16_t>& out, uint32_t frames, Expected expected) {
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < frames && 2 * i + 1 < out.size(); ++i) {
        int16_t want = expected(i);
        if ((out[2 * i] != want || out[2 * i + 1] != want) && wrong++ < 3)
            ADD_FAILURE() << "frame " << i << " plays " << out[2 * i] << ", not " << want;
    }
    return wrong;
}

}  // namespace

// Lengths around the one-second segments and the ring of four.
TEST_F(OggStream, AVoicePlaysOnceAndStopsAtItsEnd) {
    const uint32_t lengths[] = {kRate * 5 / 2, kRate * 3 / 10, kRate * 2, kRate * 4, kRate * 11 / 2 + 77};
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    std::vector<Voice> voices;
    for (uint32_t frames : lengths) {
        voices.push_back(MakeVoice(frames));
        members.push_back({"V" + std::to_string(frames) + ".OGG", voices.back().file});
    }
    CWaveOggManager* channel = VoiceChannel(Archive("voice.arc", members));
    for (size_t k = 0; k < voices.size(); ++k) {
        const uint32_t frames = lengths[k];
        SCOPED_TRACE(frames);
        channel->Play(members[k].first);
        ASSERT_TRUE(channel->IsPlaying());
        auto* stream = static_cast<COggSoundThread*>(channel->GetStream());
        EXPECT_EQ(stream->GetDecodedLength(), frames * 2);
        std::vector<int16_t> out;
        uint32_t stoppedAt = FramesUntilStopped(channel, frames + kRate * 2, &out);
        // It stops in the period that plays its last frame, or the one after.
        EXPECT_GE(stoppedAt, frames);
        EXPECT_LE(stoppedAt, frames + 2048);
        const std::vector<int16_t>& samples = voices[k].samples;
        EXPECT_EQ(WrongFrames(out, stoppedAt, [&](uint32_t i) { return i < frames ? samples[i] : int16_t{0}; }), 0u);
    }
}

TEST_F(OggStream, LoopsRepeatWithoutAGap) {
    struct Case {
        const char* name;
        uint32_t frames, loopStart, loopEnd;
    } cases[] = {
        {"from frame 0 to the end", kRate * 13 / 10, 0, kRate * 13 / 10},
        {"in the middle", kRate * 3, kRate / 2 + 11, kRate * 5 / 2 + 7},
        {"shorter than a block, starting in the second", kRate * 2, kRate + 300, kRate + kRate / 4},
        {"longer than the ring", kRate * 6, kRate / 3, kRate * 5 + 5},
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    std::vector<Voice> voices;
    for (const Case& c : cases) {
        voices.push_back(MakeVoice(c.frames, oggtool::LoopComments(c.loopStart, c.loopEnd)));
        members.push_back({"L" + std::to_string(members.size()) + ".OGG", voices.back().file});
    }
    CWaveOggManager* channel = VoiceChannel(Archive("voice.arc", members));
    for (size_t k = 0; k < voices.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        channel->Play(members[k].first);
        const uint32_t length = c.loopEnd - c.loopStart;
        const uint32_t total = c.loopEnd + 3 * length + kRate / 10;  // three wraps and a little
        auto out = Mix(channel->GetStream(), total);
        EXPECT_TRUE(channel->IsPlaying()) << "a looping voice plays on";
        const std::vector<int16_t>& samples = voices[k].samples;
        EXPECT_EQ(WrongFrames(out, total,
                              [&](uint32_t i) {
                                  return samples[i < c.loopEnd ? i : c.loopStart + (i - c.loopEnd) % length];
                              }),
                  0u);
        channel->Stop(true);
    }
}

// A voice that follows a looping one plays once: its loop points are its own.
TEST_F(OggStream, TheLoopOfOneVoiceDoesNotCarryOverToTheNext) {
    Voice looping = MakeVoice(kRate, oggtool::LoopComments(100, kRate));
    Voice once = MakeVoice(kRate / 2, {"SampleStart=100"});
    CWaveOggManager* channel = VoiceChannel(Archive("voice.arc", {{"LOOP.OGG", looping.file}, {"ONCE.OGG", once.file}}));
    channel->Play("LOOP.OGG");
    Mix(channel->GetStream(), kRate * 2);
    EXPECT_TRUE(channel->IsPlaying());
    channel->Play("ONCE.OGG");
    auto* stream = static_cast<COggSoundThread*>(channel->GetStream());
    EXPECT_EQ(stream->GetLoopStart(), -1);
    EXPECT_NE(FramesUntilStopped(channel, kRate * 2, nullptr), 0u);
}

TEST_F(OggStream, ThePollingVariantEndsAndLoopsAsWell) {
    Voice once = MakeVoice(kRate * 5 / 2);
    Voice loop = MakeVoice(kRate * 2, oggtool::LoopComments(kRate / 2, kRate * 3 / 2));
    CWaveOggManager* channel =
        VoiceChannel(Archive("voice.arc", {{"ONCE.OGG", once.file}, {"LOOP.OGG", loop.file}}), new PolledOggStream);
    channel->Play("ONCE.OGG");
    std::vector<int16_t> out;
    uint32_t stoppedAt = FramesUntilStopped(channel, kRate * 6, &out);
    EXPECT_GE(stoppedAt, kRate * 5 / 2);
    EXPECT_LE(stoppedAt, kRate * 5 / 2 + 2048);
    EXPECT_EQ(WrongFrames(out, kRate * 5 / 2, [&](uint32_t i) { return once.samples[i]; }), 0u);

    channel->Play("LOOP.OGG");
    out = Mix(channel->GetStream(), kRate * 5);
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_EQ(WrongFrames(out, kRate * 5,
                          [&](uint32_t i) {
                              return loop.samples[i < kRate * 3 / 2 ? i : kRate / 2 + (i - kRate * 3 / 2) % kRate];
                          }),
              0u);
}

// A member that cannot be decoded plays nothing, shows the decoder's box, and the
// channel plays the next voice.
TEST_F(OggStream, AVoiceThatCannotBeDecodedPlaysNothing) {
    Voice good = MakeVoice(kRate / 2);
    CWaveOggManager* channel =
        VoiceChannel(Archive("voice.arc", {{"BAD.OGG", std::vector<uint8_t>(3000, 'x')}, {"GOOD.OGG", good.file}}));
    channel->Play("GOOD.OGG");
    channel->Play("BAD.OGG");
    EXPECT_FALSE(channel->IsPlaying()) << "the voice before was stopped";
    EXPECT_EQ(channel->GetStream()->GetError(), 40);
    auto boxes = plat::message_box_recorder::Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "return error [ ogg_sync_pageout() ]");
    channel->Play("MISSING.OGG");
    EXPECT_FALSE(channel->IsPlaying());
    channel->Play("GOOD.OGG");
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_NE(FramesUntilStopped(channel, kRate * 2, nullptr), 0u);
}

// A voice whose last page claims three seconds more than its data decodes to the end of
// its data and stops there rather than playing three seconds of silence.
TEST_F(OggStream, AVoiceThatEndsBeforeItsLengthStopsAfterItsData) {
    oggtool::OggRecipe recipe = VoiceRecipe(kRate * 3 / 2);
    recipe.rewriteLastGranule = true;
    recipe.lastGranule = kRate * 9 / 2;
    std::vector<uint8_t> file = Encode(recipe);
    CWaveOggManager* channel = VoiceChannel(Archive("voice.arc", {{"LONG.OGG", file}}));
    channel->Play("LONG.OGG");
    std::vector<int16_t> out;
    uint32_t stoppedAt = FramesUntilStopped(channel, kRate * 6, &out);
    EXPECT_GE(stoppedAt, kRate * 3 / 2);
    EXPECT_LE(stoppedAt, kRate * 3 + 2048) << "it stops once the segment with the data's end has played";
    EXPECT_TRUE(std::all_of(out.begin() + 2 * (kRate * 3 / 2 + 1024), out.end(), [](int16_t s) { return s == 0; }));
}

// A page of the voice that is damaged while it plays stops the decoding. The decoder's
// box is posted from the stream thread, which holds the stream's lock, without waiting
// for the player: the voice ends, and stopping it does not hang.
TEST_F(OggStream, ADecoderErrorWhilePlayingEndsTheVoiceWithoutWaitingForItsBox) {
    Voice voice = MakeVoice(kRate * 10);
    std::string arc = Archive("voice.arc", {{"LONG.OGG", voice.file}});
    CWaveOggManager* channel = VoiceChannel(arc);
    channel->Play("LONG.OGG");
    Mix(channel->GetStream(), kRate);

    // The first page past 8 s gets another stream's serial number, with a checksum that
    // matches, so that it is read as a page and refused.
    size_t at = 0;
    for (;;) {
        int64_t granule = 0;
        std::memcpy(&granule, &voice.file[at + 6], 8);
        size_t segments = voice.file[at + 26], body = 0;
        for (size_t i = 0; i < segments; ++i) body += voice.file[at + 27 + i];
        if (granule > kRate * 8) {
            std::vector<uint8_t> page(voice.file.begin() + at, voice.file.begin() + at + 27 + segments + body);
            page[14] ^= 0x55;
            ogg_page p{page.data(), static_cast<long>(27 + segments), page.data() + 27 + segments, static_cast<long>(body)};
            ogg_page_checksum_set(&p);
            // The member is the archive's last bytes.
            int fd = open(dir.File("voice.arc").c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            off_t memberStart = static_cast<off_t>(dir.Read("voice.arc").size() - voice.file.size());
            ASSERT_EQ(pwrite(fd, page.data(), page.size(), memberStart + static_cast<off_t>(at)), static_cast<ssize_t>(page.size()));
            close(fd);
            break;
        }
        at += 27 + segments + body;
    }

    // As in the program, the box goes to the main thread's queue.
    plat::message_box_recorder::Disable();
    std::vector<int16_t> out;
    uint32_t stoppedAt = FramesUntilStopped(channel, kRate * 12, &out);
    channel->Stop(true);
    plat::message_box_recorder::Enable();
    EXPECT_NE(stoppedAt, 0u) << "the voice ends";
    EXPECT_LT(stoppedAt, kRate * 10);
    plat::ServeQueuedMessageBoxes();
    auto boxes = plat::message_box_recorder::Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "return error [ ogg_stream_pagein() ]");
}

// One voice stream takes the 1 MiB work block (charged 1,114,112 bytes) and one second
// of the voice format (88,200 bytes, charged 131,072) from the pool: thirteen fit.
TEST_F(OggStream, ThePoolHoldsThirteenVoiceStreams) {
    const uint32_t full = CDirectSound::SoundMemoryLeft();
    Voice voice = MakeVoice(kRate / 4);
    std::string arc = Archive("voice.arc", {{"V.OGG", voice.file}});
    for (int i = 0; i < 13; ++i) VoiceChannel(arc);
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), full - 13 * 1245184u);
    auto fourteenth = std::make_unique<CWaveOggManager>();
    fourteenth->SetStream(CreateOggSound());
    fourteenth->OpenArchive(arc, true);
    EXPECT_EQ(fourteenth->CreateSound(kVoiceSoundFormat, 0), 0);
    EXPECT_EQ(fourteenth->GetStream()->GetError(), 34);
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), full - 13 * 1245184u) << "what it took is given back";
    fourteenth->Play("V.OGG");
    EXPECT_FALSE(fourteenth->IsPlaying());
    // All thirteen play at once.
    for (auto& c : channels) c->Play("V.OGG");
    for (auto& c : channels) EXPECT_TRUE(c->IsPlaying());
    fourteenth.reset();
    channels.clear();
    EXPECT_EQ(CDirectSound::SoundMemoryLeft(), full);
}

// The sample game's voices, as its build wrote and packed them: the single voices end,
// the looping one plays on.
TEST_F(OggStream, TheSampleGamesVoicesEndOrLoop) {
    const char* binary = std::getenv("VESS_BINARY_DIR");
    std::string game = std::string(binary ? binary : "") + "/game/";
    if (!plat::FileExists(game + "voice.arc")) GTEST_SKIP() << "the sample game is not built";
    CWaveOggManager* channel = VoiceChannel(plat::WindowsPath(game + "voice.arc"));
    for (const char* name : {"v01a0001.ogg", "v01b0001.ogg", "v01c0001.ogg"}) {
        SCOPED_TRACE(name);
        channel->Play(name);
        EXPECT_TRUE(channel->IsPlaying());
        EXPECT_NE(FramesUntilStopped(channel, kRate * 5, nullptr), 0u);
    }
    channel->Play("V01A0002.OGG");
    auto out = Mix(channel->GetStream(), kRate * 8);
    EXPECT_TRUE(channel->IsPlaying()) << "it loops past its end";
    int peak = 0;
    for (size_t i = out.size() - 2 * kRate; i < out.size(); ++i) peak = std::max(peak, std::abs(int{out[i]}));
    EXPECT_GT(peak, 3000) << "it still sounds after seven seconds";
}
