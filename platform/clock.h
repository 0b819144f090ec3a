// The millisecond clock behind every timing of the game. Tests switch it to a clock
// they drive by hand, so that timing rules can be checked without waiting.
#pragma once

#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary start, wrapping after about 49.7 days.
uint32_t TickCount();

// The smallest timer period the system offers, in milliseconds (1 on Linux).
uint32_t MinimumTimerPeriod();

// The wall-clock date and time in the local time zone, as the save records keep it.
struct LocalTime {
    uint16_t year = 0;
    uint16_t month = 0;   // 1-12
    uint16_t day = 0;     // 1-31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
};
// Tests may fix it (test_clock::SetLocalTime).
LocalTime GetLocalTime();

namespace test_clock {
// From now on TickCount answers the given value until advanced or disabled.
void Enable(uint32_t startMs);
void Disable();
void Advance(uint32_t ms);
void Set(uint32_t ms);
bool Enabled();
// From now on GetLocalTime answers this time, until ClearLocalTime.
void SetLocalTime(const LocalTime& time);
void ClearLocalTime();
// While a hook is set, Sleep on the main thread calls it in place of sleeping (other
// threads sleep as usual), so that a test driving the clock can let time pass in step
// with the program's own waits. Null takes it away.
using SleepHook = void (*)(uint32_t ms);
void SetSleepHook(SleepHook hook);
SleepHook GetSleepHook();
}  // namespace test_clock

}  // namespace plat
