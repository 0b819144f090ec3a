// The millisecond clock used for every timing of the game.
#pragma once

#include <cstdint>

// Unsigned 32-bit milliseconds that wrap after about 49.7 days.
uint32_t GetTime();
