// The sound mixer: one second of output (44,100 frames, in the audio callback's periods
// of 1,024 frames) from 16 looping buffers at different volumes and pans, with their
// notification positions. The figure to compare is the time per second of sound.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

namespace {

namespace audio = plat::audio;

void MixSixteenStreams(benchmark::State& state) {
    const bool mono = state.range(0) != 0;
    audio::manual_mixing::Enable();
    audio::OpenDevice(nullptr);
    const audio::WaveFormat stereo{audio::kFormatPcm, 2, 44100, 176400, 4, 16, 0};
    const audio::WaveFormat voice{audio::kFormatPcm, 1, 44100, 88200, 2, 16, 0};
    std::mt19937 rng(3);
    std::vector<std::unique_ptr<audio::SoundBuffer>> buffers;
    std::vector<std::unique_ptr<plat::Event>> events;
    for (int i = 0; i < 16; ++i) {
        // Four of the sixteen are mono voices when asked for.
        const audio::WaveFormat& f = (mono && i % 4 == 3) ? voice : stereo;
        auto b = audio::CreateBuffer(f, 4 * f.avgBytesPerSec, nullptr);
        void *p1, *p2;
        uint32_t n1, n2;
        b->Lock(0, b->Size(), &p1, &n1, &p2, &n2);
        auto* s = static_cast<int16_t*>(p1);
        for (uint32_t j = 0; j < n1 / 2; ++j) s[j] = static_cast<int16_t>(rng() % 20000 - 10000);
        b->SetVolume(-static_cast<int32_t>(i * 300));
        b->SetPan(static_cast<int32_t>(i * 1000) - 8000);
        audio::NotifyPosition positions[5];
        for (uint32_t k = 0; k < 4; ++k) {
            events.push_back(std::make_unique<plat::Event>(true, false));
            positions[k] = {k * f.avgBytesPerSec, events.back().get()};
        }
        events.push_back(std::make_unique<plat::Event>(true, false));
        positions[4] = {audio::kOffsetStop, events.back().get()};
        b->SetNotificationPositions(positions, 5);
        b->Play(audio::kPlayLooping);
        buffers.push_back(std::move(b));
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (uint32_t done = 0; done < 44100; done += 1024) {
            uint32_t n = std::min<uint32_t>(1024, 44100 - done);
            if (audio::Mixer::Instance().Mix(out.data(), n)) audio::Mixer::Instance().Deliver();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(mono ? "12 stereo + 4 mono buffers" : "16 stereo buffers");
    buffers.clear();
    audio::CloseDevice();
    audio::manual_mixing::Disable();
}

BENCHMARK(MixSixteenStreams)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
