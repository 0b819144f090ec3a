/*
 * Sums five harmonics of one running phase per frame, shapes them by envelope and loudness, and
 * clips the result to 16 bits.
 */
#include "tools/oggtool/voice_signal.h"

#include <algorithm>
#include <cmath>

namespace oggtool {

std::vector<int16_t> VoiceSamples(uint32_t frames, uint16_t channels, double pitch) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    const double rate = 44100;
    double phase = 0;
    for (uint32_t j = 0; j < frames; ++j) {
        double t = j / rate;
        // Syllables of 0.2 s, rising and falling softly so that none clicks.
        double envelope = std::sin(M_PI * std::fmod(t, 0.2) / 0.2);
        // Syllable 3 of each four is the loud one: t = 0.7 s gives index 3 and level 1.0, 0.3 s
        // gives index 1 and 0.45.
        double level = (static_cast<int>(t / 0.2) % 4 == 3) ? 1.0 : 0.45;
        // The phase is accumulated, not computed from t, so the changing pitch causes no jumps.
        phase += 2 * M_PI * (pitch + pitch * 0.2 * std::sin(2 * M_PI * 1.3 * t)) / rate;
        for (uint16_t c = 0; c < channels; ++c) {
            double v = 0;
            for (int k = 1; k <= 5; ++k) v += std::sin(k * phase + c) / k;
            v *= envelope * level * 0.75;
            samples[static_cast<size_t>(j) * channels + c] =
                static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
        }
    }
    return samples;
}

}  // namespace oggtool
