// The random decisions of the random screen effects (tiles placed, pictures and offsets
// picked): each use makes a new 32-bit Mersenne twister seeded with one value from the
// platform's secure random source, so nothing repeats between runs. A draw is uniform
// over [0, kDrawRange); the effects reduce it further as they need.
//
// Tests fix what the effects see: either the seeds (whole runs become repeatable) or
// the draws themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

class EffectRandom {
public:
    static constexpr uint32_t kDrawRange = 191932355;

    // A new generator, seeded from the seed source.
    EffectRandom();
    // The next draw, uniform over [0, kDrawRange).
    uint32_t Draw();

private:
    std::mt19937 m_Generator;
};

// Replaces where seeds come from; an empty function restores the platform's source.
void SetEffectSeedSource(std::function<uint32_t()> source);
// Replaces the draws themselves (each call answers the next one, taken as it is); an
// empty function restores the generators.
void SetEffectDrawSource(std::function<uint32_t()> source);
