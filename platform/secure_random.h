// The system's secure random source in place of the C run-time's rand_s: values from
// the kernel's random pool, for seeds of generators that nothing should be able to
// predict between runs.
#pragma once

#include <cstdint>

namespace plat {

// One 32-bit value from the kernel's random pool (getrandom). Never blocks once the
// pool has been initialised at boot; should the call fail for good, a value mixed from
// the clock and the process is answered, since callers need a seed, not a secret.
uint32_t SecureRandom32();

}  // namespace plat
