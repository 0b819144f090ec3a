// The sample's system pages as the end-to-end tests read them. Every part of a coded
// sheet in every state is a flat colour of its own: each state has a ground, and part k
// adds k mod 8 to its red and k / 8 to its green. The labels drawn over the parts keep
// clear of each part's outer 4 pixels, so a probe reads a part's colour near its edge.
#pragma once

#include <cstdint>

namespace coded_sheet {

enum State { kNormal = 0, kHovered = 1, kPressed = 2, kUnavailable = 3 };

// The grounds of the states: normal, hovered, pressed (also current or selected) and
// unavailable.
constexpr uint32_t kGrounds[4] = {0x283C64, 0x466EAA, 0xC8A028, 0x2C2E34};

// Part k in `state`, without its alpha.
constexpr uint32_t Part(int k, int state) {
    return kGrounds[state] + (static_cast<uint32_t>(k % 8) << 16) + (static_cast<uint32_t>(k / 8) << 8);
}

}  // namespace coded_sheet
