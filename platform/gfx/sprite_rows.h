// The sprite row blend of the CPU device in its fast forms: the texels of a row (or the
// texels a scaled row picks by column) blended onto the target in the game's sprite
// states. Every form gives exactly what the scalar form gives, byte for byte; the
// processor's widest form is chosen once, at run time (AVX2 where it is there, else
// SSE2), and tests may choose another.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::gfx::rows {

struct SpriteRowState;

enum class Kernel { Scalar, Sse2, Avx2 };

// Whether this processor (and build) runs the kernel.
bool KernelAvailable(Kernel kernel);
// The kernel in use; the best available one until a test chooses another.
Kernel CurrentKernel();
// Chooses a kernel; false (and nothing changes) when it is not available.
bool UseKernel(Kernel kernel);

// Blends n texels onto n target pixels.
void SpriteRow(uint8_t* d, const uint8_t* t, int n, const SpriteRowState& st);
// The texels a scaled row takes: the source column of every target pixel, the same for
// all the rows of a quad, and worked out once for them. Where the columns of a block of
// eight target pixels lie within eight neighbouring texels (a block of a magnified
// row), the block is read with one load and put in order with one permutation.
struct ColumnPlan {
    std::vector<int> columns;
    std::vector<int> blockBase;        // per block of eight: the first texel to load, or -1
    std::vector<uint32_t> blockOrder;  // per block of eight: where each pixel's texel is in the load
};
// Makes the plan of `columns` (count of them) for texture rows of `rowWidth` texels.
void PlanColumns(ColumnPlan& plan, const int* columns, int count, int rowWidth);

// Blends row[plan.columns[i]] onto target pixel i (d is pixel 0), for i in [from, to).
void SpriteRowGathered(uint8_t* d, const uint32_t* row, const ColumnPlan& plan, const SpriteRowState& st, int from = 0,
                       int to = 1 << 30);

}  // namespace plat::gfx::rows
