// The sound device opened for mixing by hand, archives of wave members made by the
// tools' libraries, and a mixer that lets a stream's thread catch up with each period.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/direct_sound.h"
#include "media/ogg_sound_notify.h"
#include "media/wave_ogg_manager.h"
#include "media/wave_pcm_manager.h"
#include "media/wave_sound_notify.h"
#include "tests/support/temp_dir.h"
#include "tools/wavtool/wave_writer.h"

// The polling stream, ticked by the test instead of its 50 ms thread (both take the lock).
class PolledStream : public CWaveSoundThread {
public:
    void Tick() {
        CCriticalSectionLock lock(&m_Lock);
        Poll();
    }
};

// The polling voice stream, ticked the same way.
class PolledOggStream : public COggSoundThread {
public:
    void Tick() {
        CCriticalSectionLock lock(&m_Lock);
        Poll();
    }
};

class SoundFixture : public testing::Test {
protected:
    static constexpr uint32_t kRate = 44100;
    static constexpr uint32_t kStaging = 1048576;

    void SetUp() override;
    void TearDown() override;

    // Packs the members into an archive in the test's folder; answers its Windows path.
    std::string Archive(const std::string& file, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members);
    // A music channel over the archive, with a stream of its own (the notify variant by
    // default, as the game builds it) created with the game's format.
    CWavePcmManager* Channel(const std::string& archive, CWaveSoundThread* stream = nullptr);
    // A voice channel over the archive, with the voice format and an Ogg stream (the
    // notify variant by default).
    CWaveOggManager* VoiceChannel(const std::string& archive, CWaveSoundThread* stream = nullptr);
    // Mixes `frames` frames in periods of 1024 frames. After each period the stream's
    // thread handles what the period signalled (or the polling stream polls) before the
    // next period is mixed, as it would in real time. A mono voice plays on both sides.
    std::vector<int16_t> Mix(CWaveSoundThread* stream, uint32_t frames);

    // Mixes period by period until the channel stops; answers the frames mixed then, or
    // 0 when it still plays after `limit` frames. The output goes to `out` when given.
    uint32_t FramesUntilStopped(IWaveManager* channel, uint32_t limit, std::vector<int16_t>* out);

public:
    // A wave of 16-bit stereo frames whose samples are their frame indexes.
    static std::vector<uint8_t> RampWave(uint32_t frames, bool loop = false, uint32_t loopStart = 0, uint32_t loopEnd = 0);

protected:

    testing_support::TempDir dir;
    std::vector<std::unique_ptr<IWaveManager>> channels;
};

// The frame index a ramp sample stands for (left channel).
inline int16_t RampSample(uint32_t frame) { return static_cast<int16_t>(static_cast<uint16_t>(frame)); }
