// The sample title as the end-to-end tests read it: the colours of its coded sheet and
// background, and where each of its ten buttons rests on the line.
#pragma once

#include <cstdint>

#include "tests/support/coded_sheet.h"
#include "tests/support/game_harness.h"

namespace title_sheet {

// Button b in row r (normal, hovered, pressed, unavailable) is part b of the sheet.
inline uint32_t ButtonColour(int b, int row) { return 0xFF000000u | coded_sheet::Part(b, row); }
constexpr uint32_t kTitleGround = 0xFF1A2440, kTitleBand = 0xFF2A3C64;
// Where the band is read: left of the game's name.
constexpr int kBandX = 250, kBandY = 250;

// Where each button rests: its left edge and width (the line is 657-714). 0-5 are the
// main page's, 6-9 the extras page's (gallery, scene replay, music room, back).
struct Place {
    int x;
    int width;
};
constexpr Place kPlaces[10] = {{150, 155}, {314, 189}, {508, 130}, {648, 130}, {785, 128},
                               {923, 212}, {525, 159}, {690, 159}, {855, 159}, {1019, 130}};
constexpr int kLineTop = 657, kLineMiddle = 686;
inline int Middle(int b) { return kPlaces[b].x + kPlaces[b].width / 2; }
// Where a button's colour is read: inside its left edge, level with its middle, clear of
// its label.
inline int ProbeX(int b) { return kPlaces[b].x + 2; }

// The row button b shows where it rests, or -1 when something else is there.
inline int RowShown(const testing_support::GameHarness::Frame& frame, int b) {
    for (int row = 0; row < 4; ++row)
        if (frame.At(ProbeX(b), kLineMiddle) == ButtonColour(b, row)) return row;
    return -1;
}

}  // namespace title_sheet
