// The letter screen and the staff roll, which the game-function family runs for its
// sub-commands 33 and 990. Declared here for the family and defined with the screens.
#pragma once

#include <array>
#include <cstdint>

// Letter operation `op` on the system hub's letter: 0 makes its parts and shows it, 1
// shows the piece that `values` give (x, y, source x, source y, width, height, steps,
// rule), 2 fades it away and deletes its parts, 3 clears it. Nothing without a hub.
void RunLetterOp(int32_t op, const std::array<int32_t, 8>& values);

// The staff roll of that variant, run to its end: 0 when it ended by itself, 1 when the
// player cancelled it. Parts that cannot be made are reported once and the roll runs
// without them. A document code thrown inside passes on.
int32_t RunStaffRoll(int32_t variant);
