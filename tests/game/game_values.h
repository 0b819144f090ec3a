// What the end-to-end tests read from the paused sample game: its system variables and
// settings (on the game's own thread), and the loudness of the sound it mixed.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/config_accessors.h"
#include "script/pelmor_doc.h"
#include "tests/support/game_harness.h"

inline int SystemInt(testing_support::GameHarness& game, size_t n) {
    int value = 0;
    game.OnGameThread([&] { value = GetDocument()->GetSystemInt(n); });
    return value;
}

// A setting of the user configuration, -1 when it is not there.
inline int ConfigValue(testing_support::GameHarness& game, const char* path) {
    int value = 0;
    game.OnGameThread([&] { value = GetConfigInt(path, -1); });
    return value;
}

// The root mean square of the samples, 0 for none.
inline double Rms(const std::vector<int16_t>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / samples.size());
}
