// What a player sees in a presented frame of the sample game: text characters in their
// cells, the message window's click-wait icon, and the sky of the story's evening and day.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/gfx/frame_sink.h"

inline int Red(uint32_t pixel) { return static_cast<int>(pixel >> 16 & 0xFF); }
inline int Green(uint32_t pixel) { return static_cast<int>(pixel >> 8 & 0xFF); }
inline int Blue(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

// The sample's text is white; nothing else in the window is that light.
inline bool Ink(uint32_t pixel) { return Red(pixel) > 200 && Green(pixel) > 200 && Blue(pixel) > 200; }

// Whether the cell (left + width × i, top), width × height, holds any ink.
inline bool CellInked(const plat::gfx::frame_sink::Frame& frame, int left, int top, int width, int height, int i) {
    for (int y = top; y < top + height && y < frame.height; ++y)
        for (int x = left + width * i; x < left + width * (i + 1) && x < frame.width; ++x)
            if (Ink(frame.At(x, y))) return true;
    return false;
}

// n when exactly the first n of `count` cells on a line hold ink, -1 when the inked cells
// are not the first ones.
inline int InkedCells(const plat::gfx::frame_sink::Frame& frame, int left, int top, int width, int height, int count) {
    if (frame.pixels.empty()) return -1;
    int n = 0;
    while (n < count && CellInked(frame, left, top, width, height, n)) ++n;
    for (int i = n; i < count; ++i)
        if (CellInked(frame, left, top, width, height, i)) return -1;
    return n;
}

// The sample's click-wait icon without a voice: eight dots round the icon's centre, the
// one of the current frame lit yellow.
inline bool LitDot(uint32_t pixel) { return Red(pixel) > 200 && Green(pixel) > 170 && Blue(pixel) < 140; }

inline int SpinnerDot(const plat::gfx::frame_sink::Frame& frame, int iconX, int iconY) {
    if (frame.pixels.empty()) return -1;
    for (int d = 0; d < 8; ++d) {
        const double a = d * 3.14159265 / 4;
        const int x = iconX + 35 + static_cast<int>(20 * std::sin(a));
        const int y = iconY + 34 - static_cast<int>(20 * std::cos(a));
        if (LitDot(frame.At(x, y))) return d;
    }
    return -1;
}

inline bool IconShown(const plat::gfx::frame_sink::Frame& frame, int iconX, int iconY) {
    return SpinnerDot(frame, iconX, iconY) >= 0;
}

// The sample story's sky above the house: the evening's orange band, the day's blue.
constexpr int kSkyX = 640, kSkyY = 60;
inline bool EveningSky(uint32_t p) { return Red(p) > 200 && Green(p) > 120 && Green(p) < 170 && Blue(p) < 90; }
inline bool DaySky(uint32_t p) { return Blue(p) > 180 && Red(p) < 130; }
