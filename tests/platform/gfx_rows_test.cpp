// The per-pixel work of the CPU device: the fast sprite rows against the general
// pipeline, and the fixed state's results on hand-picked pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/gfx/blend_rows.h"

namespace rows = plat::gfx::rows;

namespace {

rows::PixelPipeline SpritePipeline(unsigned vertexAlpha, bool additive, unsigned ref) {
    rows::PixelPipeline p;
    p.colour = rows::PixelPipeline::Source::Modulate;
    p.alpha = rows::PixelPipeline::Source::Modulate;
    p.diffuse = (vertexAlpha << 24) | 0xFFFFFF;
    p.alphaTest = true;
    p.alphaFunc = D3DCMP_GREATEREQUAL;
    p.alphaRef = ref;
    p.blend = true;
    p.srcBlend = D3DBLEND_SRCALPHA;
    p.destBlend = additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA;
    return p;
}

uint32_t BlendOne(uint32_t texel, uint32_t target, const rows::PixelPipeline& p) {
    rows::PipelineRow(reinterpret_cast<uint8_t*>(&target), reinterpret_cast<const uint8_t*>(&texel), 1, p);
    return target;
}

}  // namespace

TEST(GfxRows, FastSpriteRowsEqualTheGeneralPipeline) {
    std::mt19937 rng(7);
    const int n = 37;  // SIMD blocks and a scalar tail
    for (unsigned vertexAlpha : {255u, 200u, 128u, 3u, 0u}) {
        for (bool additive : {false, true}) {
            for (unsigned ref : {0u, 4u, 255u}) {
                std::vector<uint32_t> texels(n), target(n);
                for (int i = 0; i < n; ++i) {
                    texels[i] = rng();
                    target[i] = rng();
                }
                // Whole blocks of opaque and of transparent texels take their own paths.
                for (int i = 0; i < 4; ++i) texels[i] |= 0xFF000000u, texels[4 + i] &= 0x00FFFFFFu;
                texels[9] = (texels[9] & 0xFFFFFF) | 0x03000000u;
                texels[10] = (texels[10] & 0xFFFFFF) | 0x04000000u;
                const rows::PixelPipeline p = SpritePipeline(vertexAlpha, additive, ref);
                rows::SpriteRowState state;
                ASSERT_TRUE(rows::AsSpriteRow(p, &state));
                std::vector<uint32_t> fast = target, general = target;
                rows::SpriteRow(reinterpret_cast<uint8_t*>(fast.data()), reinterpret_cast<const uint8_t*>(texels.data()),
                                n, state);
                rows::PipelineRowScalar(reinterpret_cast<uint8_t*>(general.data()),
                                        reinterpret_cast<const uint8_t*>(texels.data()), n, p);
                EXPECT_EQ(fast, general) << "vertex alpha " << vertexAlpha << " additive " << additive << " ref " << ref;
            }
        }
    }
}

TEST(GfxRows, FixedStateResults) {
    const rows::PixelPipeline normal = SpritePipeline(255, false, 4);
    // Source-alpha blending on every byte: e = 128.
    EXPECT_EQ(BlendOne(0x80FF0000u, 0xFF0000FFu, normal), 0xBF80007Fu);
    // The alpha test: 3 is dropped, 4 is drawn.
    EXPECT_EQ(BlendOne(0x03FFFFFFu, 0xFF000000u, normal), 0xFF000000u);
    EXPECT_NE(BlendOne(0x04FFFFFFu, 0xFF000000u, normal), 0xFF000000u);
    // The vertex alpha multiplies the texel's: 255 × 128 / 255 = 128 → the same as above;
    // 8 × 128 / 255 = 4 still passes, 7 × 128 / 255 = 3 does not.
    EXPECT_EQ(BlendOne(0xFFFF0000u, 0xFF0000FFu, SpritePipeline(128, false, 4)), 0xBF80007Fu);
    EXPECT_NE(BlendOne(0x08FFFFFFu, 0xFF000000u, SpritePipeline(128, false, 4)), 0xFF000000u);
    EXPECT_EQ(BlendOne(0x07FFFFFFu, 0xFF000000u, SpritePipeline(128, false, 4)), 0xFF000000u);
    // Additive saturates at 255 on each channel.
    EXPECT_EQ(BlendOne(0xFFFF8000u, 0xFF808080u, SpritePipeline(255, true, 4)), 0xFFFFFF80u);
    // An opaque texel replaces the target.
    EXPECT_EQ(BlendOne(0xFF123456u, 0xFFABCDEFu, normal), 0xFF123456u);
}

// Each kernel the processor runs, against the scalar blend: every texel alpha at every
// vertex alpha, both states and the alpha tests, on rows with runs of transparent and
// opaque texels (the blocks that are skipped or copied), in place and gathered by column.
TEST(GfxRows, EveryKernelEqualsTheScalarBlend) {
    const rows::Kernel before = rows::CurrentKernel();
    std::mt19937 rng(11);
    const int n = 256 + 3 * 8 + 5;
    for (rows::Kernel kernel : {rows::Kernel::Sse2, rows::Kernel::Avx2}) {
        if (!rows::UseKernel(kernel)) continue;
        SCOPED_TRACE(kernel == rows::Kernel::Sse2 ? "SSE2" : "AVX2");
        int wrong = 0;
        for (unsigned vertexAlpha = 0; vertexAlpha < 256; ++vertexAlpha) {
            for (bool additive : {false, true}) {
                for (unsigned minAlpha : {0u, 4u, 255u}) {
                    rows::SpriteRowState st;
                    st.vertexAlpha = vertexAlpha;
                    st.minAlpha = minAlpha;
                    st.additive = additive;
                    // Every alpha once, shuffled, then runs of 0 and 255 a block long.
                    std::vector<uint32_t> texels(n), target(n), columns(n);
                    for (int i = 0; i < 256; ++i) texels[i] = static_cast<uint32_t>(i) << 24 | (rng() & 0xFFFFFF);
                    std::shuffle(texels.begin(), texels.begin() + 256, rng);
                    for (int i = 256; i < n; ++i) texels[i] = ((i - 256) / 8 % 2 ? 0xFF000000u : 0u) | (rng() & 0xFFFFFF);
                    for (int i = 0; i < n; ++i) {
                        target[i] = i % 17 == 0 ? 0xFFFFFFFFu : i % 19 == 0 ? 0u : rng();
                        // Scattered columns, then magnified ones (blocks within eight texels).
                        columns[i] = static_cast<uint32_t>(i < n / 2 ? (i * 7) % n : (i * 2) / 3);
                    }
                    std::vector<uint32_t> want = target, got = target, wantGathered = target, gotGathered = target;
                    for (int i = 0; i < n; ++i) {
                        rows::SpritePixel(reinterpret_cast<uint8_t*>(&want[i]), reinterpret_cast<const uint8_t*>(&texels[i]), st);
                        rows::SpritePixel(reinterpret_cast<uint8_t*>(&wantGathered[i]),
                                          reinterpret_cast<const uint8_t*>(&texels[columns[i]]), st);
                    }
                    rows::SpriteRow(reinterpret_cast<uint8_t*>(got.data()), reinterpret_cast<const uint8_t*>(texels.data()),
                                    n, st);
                    rows::ColumnPlan plan;
                    rows::PlanColumns(plan, reinterpret_cast<const int*>(columns.data()), n, n);
                    rows::SpriteRowGathered(reinterpret_cast<uint8_t*>(gotGathered.data()), texels.data(), plan, st);
                    if ((got != want || gotGathered != wantGathered) && ++wrong <= 3)
                        ADD_FAILURE() << "vertex alpha " << vertexAlpha << " additive " << additive << " test "
                                      << minAlpha;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    rows::UseKernel(before);
}
