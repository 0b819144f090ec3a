// A voice-like test sound: a few partials of a gliding pitch under syllable envelopes,
// every fourth syllable loud enough that the encoder's output overshoots full scale.
// Tests, benchmarks and the sample game's voices are made from it.
#pragma once

#include <cstdint>
#include <vector>

namespace oggtool {

// `frames` interleaved 16-bit frames at 44.1 kHz around `pitch` Hz.
std::vector<int16_t> VoiceSamples(uint32_t frames, uint16_t channels, double pitch = 180);

}  // namespace oggtool
