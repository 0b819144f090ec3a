/*
 * Runs the media classes on a sound device mixed by hand, so output advances when a test asks for
 * it. Archive writes a file and returns the path that Channel or VoiceChannel then opens; the
 * channels stay in the fixture's list until TearDown. Mix pulls the output period by period and
 * holds the next one back until the stream has caught up, and FramesUntilStopped repeats it,
 * looking at the channel in between. SetUp and TearDown mirror each other, because the device
 * opens and closes while hand mixing is on.
 */
#include "tests/media/sound_fixture.h"

#include <chrono>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/message_box.h"
#include "tests/support/sound_threads.h"
#include "tools/arctool/arc_writer.h"

void SoundFixture::SetUp() {
    plat::audio::manual_mixing::Enable();
    CDirectSound::Initialize(kGameSoundFormat);
    plat::message_box_recorder::Take();
}

void SoundFixture::TearDown() {
    // The channels go first, while the device their sounds were created on is still open.
    channels.clear();
    CDirectSound::Terminate();
    plat::audio::manual_mixing::Disable();
    EXPECT_TRUE(plat::message_box_recorder::Take().empty()) << "sound shows nothing";
}

std::string SoundFixture::Archive(const std::string& file,
                                  const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
    std::vector<arctool::Member> list;
    for (const auto& [name, data] : members) list.push_back({name, data});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(arctool::BuildArchive(list, arctool::Packing::Raw, bytes, &error)) << error;
    dir.Write(file, bytes);
    // Nothing is put between the two parts, so WindowsPath has to end in a separator.
    return dir.WindowsPath() + file;
}

CWavePcmManager* SoundFixture::Channel(const std::string& archive, CWaveSoundThread* stream) {
    auto channel = std::make_unique<CWavePcmManager>();
    channel->SetStream(stream ? stream : CreateWaveSound());
    channel->OpenArchive(archive, true);
    EXPECT_EQ(channel->CreateSound(kGameSoundFormat, kStaging), 1);
    channels.push_back(std::move(channel));
    // The last element was made as this type above, so the cast holds. The pointer survives growth
    // of the vector, which moves only the unique_ptrs.
    return static_cast<CWavePcmManager*>(channels.back().get());
}

CWaveOggManager* SoundFixture::VoiceChannel(const std::string& archive, CWaveSoundThread* stream) {
    auto channel = std::make_unique<CWaveOggManager>();
    channel->SetStream(stream ? stream : CreateOggSound());
    channel->OpenArchive(archive, true);
    EXPECT_EQ(channel->CreateSound(kVoiceSoundFormat, 0), 1);
    channels.push_back(std::move(channel));
    return static_cast<CWaveOggManager*>(channels.back().get());
}

std::vector<int16_t> SoundFixture::Mix(CWaveSoundThread* stream, uint32_t frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    for (uint32_t done = 0; done < frames;) {
        // 2500 frames are mixed as 1024, 1024 and 452.
        uint32_t n = std::min<uint32_t>(1024, frames - done);
        plat::audio::manual_mixing::Mix(out.data() + 2 * static_cast<size_t>(done), n);
        done += n;
        if (auto* polled = dynamic_cast<PolledStream*>(stream)) {
            polled->Tick();
        } else if (auto* polledOgg = dynamic_cast<PolledOggStream*>(stream)) {
            polledOgg->Tick();
        } else {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!testing_support::StreamThreadIdle(stream)) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "the stream thread did not handle its notifications";
                    // The part not mixed yet stays zero from the vector's construction.
                    return out;
                }
                std::this_thread::yield();
            }
        }
    }
    return out;
}

uint32_t SoundFixture::FramesUntilStopped(IWaveManager* channel, uint32_t limit, std::vector<int16_t>* out) {
    for (uint32_t mixed = 0; mixed < limit;) {
        // Whole periods only, so the count can pass the limit: a limit of 1500 mixes up to 2048
        // frames.
        auto period = Mix(channel->GetStream(), 1024);
        if (out) out->insert(out->end(), period.begin(), period.end());
        mixed += 1024;
        if (!channel->IsPlaying()) return mixed;
    }
    return 0;
}

std::vector<uint8_t> SoundFixture::RampWave(uint32_t frames, bool loop, uint32_t loopStart, uint32_t loopEnd) {
    wavtool::WaveRecipe recipe;
    recipe.data = wavtool::IndexRamp(frames, 2);
    recipe.sampler = loop;
    recipe.loopStart = loopStart;
    recipe.loopEnd = loopEnd;
    return wavtool::BuildWave(recipe);
}
