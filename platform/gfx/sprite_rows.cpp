// The sprite row blend in SSE2 and AVX2. Both work on blocks of texels (4 or 8) and
// look at the block's alphas first: a block of alpha 0 leaves the target as it is, and
// a block of alpha 255 at full vertex alpha in the normal state replaces it, so the long
// transparent and opaque runs of a picture cost one test and at most one store. Other
// blocks go through the blend in 16-bit lanes, where floor(x / 255) for x ≤ 255 × 255 is
// (x × 0x8081) >> 23, exact over that whole range.
#include "platform/gfx/sprite_rows.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VESS_X86 1
#endif

#include "platform/gfx/blend_rows.h"

namespace plat::gfx::rows {
namespace {

void RowScalar(uint8_t* d, const uint8_t* t, int n, const SpriteRowState& st) {
    for (int i = 0; i < n; ++i) SpritePixel(d + 4 * i, t + 4 * i, st);
}

void GatheredScalar(uint8_t* d, const uint32_t* texels, const ColumnPlan& plan, int from, int n,
                    const SpriteRowState& st) {
    for (int i = from; i < n; ++i)
        SpritePixel(d + 4 * i, reinterpret_cast<const uint8_t*>(texels + plan.columns[i]), st);
}

#if defined(VESS_X86)

// What a block needs to know of the state, ready in registers.
struct Switches {
    bool fullVertex, opaqueCopies, testsAlpha, additive;
    explicit Switches(const SpriteRowState& st)
        : fullVertex(st.vertexAlpha == 255),
          opaqueCopies(st.vertexAlpha == 255 && !st.additive),
          testsAlpha(st.minAlpha > 0),
          additive(st.additive) {}
};
struct Sse2Constants : Switches {
    __m128i zero, full, vertex, below, alphaLanes, alphaMask, magic;
    explicit Sse2Constants(const SpriteRowState& st);
};

inline __m128i Div255(__m128i x, __m128i magic) { return _mm_srli_epi16(_mm_mulhi_epu16(x, magic), 7); }

Sse2Constants::Sse2Constants(const SpriteRowState& st)
    : Switches(st),
      zero(_mm_setzero_si128()),
      full(_mm_set1_epi16(255)),
      vertex(_mm_set1_epi16(static_cast<short>(st.vertexAlpha))),
      below(_mm_set1_epi16(static_cast<short>(static_cast<int>(st.minAlpha) - 1))),
      alphaLanes(_mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0)),
      alphaMask(_mm_set1_epi32(static_cast<int>(0xFF000000u))),
      magic(_mm_set1_epi16(static_cast<short>(0x8081))) {}

// Four texels (in 16-bit lanes, two pixels a register half) onto four target pixels.
inline __m128i BlendHalfSse2(__m128i s, __m128i dd, const Sse2Constants& k) {
    __m128i e = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    if (!k.fullVertex) e = Div255(_mm_mullo_epi16(e, k.vertex), k.magic);
    const __m128i src = _mm_or_si128(_mm_andnot_si128(k.alphaLanes, s), _mm_and_si128(k.alphaLanes, e));
    const __m128i weighted = Div255(_mm_mullo_epi16(src, e), k.magic);
    const __m128i blended =
        k.additive ? _mm_add_epi16(weighted, dd)
                   : _mm_add_epi16(weighted, Div255(_mm_mullo_epi16(dd, _mm_sub_epi16(k.full, e)), k.magic));
    if (!k.testsAlpha) return blended;
    const __m128i pass = _mm_cmpgt_epi16(e, k.below);
    return _mm_or_si128(_mm_and_si128(pass, blended), _mm_andnot_si128(pass, dd));
}

// One block of four texels.
inline void BlockSse2(uint8_t* d, __m128i tv, const Sse2Constants& k) {
    const __m128i ta = _mm_and_si128(tv, k.alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(ta, k.zero)) == 0xFFFF) return;
    if (k.opaqueCopies && _mm_movemask_epi8(_mm_cmpeq_epi32(ta, k.alphaMask)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), tv);
        return;
    }
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i lo = BlendHalfSse2(_mm_unpacklo_epi8(tv, k.zero), _mm_unpacklo_epi8(dv, k.zero), k);
    const __m128i hi = BlendHalfSse2(_mm_unpackhi_epi8(tv, k.zero), _mm_unpackhi_epi8(dv, k.zero), k);
    // packus saturates the additive sums at 255.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
}

void RowSse2(uint8_t* d, const uint8_t* t, int n, const SpriteRowState& st) {
    const Sse2Constants k(st);
    int i = 0;
    for (; i + 4 <= n; i += 4) BlockSse2(d + 4 * i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4 * i)), k);
    RowScalar(d + 4 * i, t + 4 * i, n - i, st);
}

void GatheredSse2(uint8_t* d, const uint32_t* texels, const ColumnPlan& plan, int from, int n,
                  const SpriteRowState& st) {
    const Sse2Constants k(st);
    int i = from;
    for (; i + 4 <= n; i += 4) {
        const int* c = plan.columns.data() + i;
        BlockSse2(d + 4 * i,
                  _mm_setr_epi32(static_cast<int>(texels[c[0]]), static_cast<int>(texels[c[1]]),
                                 static_cast<int>(texels[c[2]]), static_cast<int>(texels[c[3]])),
                  k);
    }
    GatheredScalar(d, texels, plan, i, n, st);
}

#define VESS_AVX2 __attribute__((target("avx2")))

struct Avx2Constants : Switches {
    __m256i zero, full, vertex, below, alphaMask, magic;
    VESS_AVX2 explicit Avx2Constants(const SpriteRowState& st)
        : Switches(st),
          zero(_mm256_setzero_si256()),
          full(_mm256_set1_epi16(255)),
          vertex(_mm256_set1_epi16(static_cast<short>(st.vertexAlpha))),
          below(_mm256_set1_epi16(static_cast<short>(static_cast<int>(st.minAlpha) - 1))),
          alphaMask(_mm256_set1_epi32(static_cast<int>(0xFF000000u))),
          magic(_mm256_set1_epi16(static_cast<short>(0x8081))) {}
};

VESS_AVX2 inline __m256i Div255Avx2(__m256i x, __m256i magic) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, magic), 7);
}

VESS_AVX2 inline __m256i BlendHalfAvx2(__m256i s, __m256i dd, const Avx2Constants& k) {
    __m256i e = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    if (!k.fullVertex) e = Div255Avx2(_mm256_mullo_epi16(e, k.vertex), k.magic);
    const __m256i src = _mm256_blend_epi16(s, e, 0x88);
    const __m256i weighted = Div255Avx2(_mm256_mullo_epi16(src, e), k.magic);
    const __m256i blended =
        k.additive ? _mm256_add_epi16(weighted, dd)
                   : _mm256_add_epi16(weighted, Div255Avx2(_mm256_mullo_epi16(dd, _mm256_sub_epi16(k.full, e)), k.magic));
    if (!k.testsAlpha) return blended;
    return _mm256_blendv_epi8(dd, blended, _mm256_cmpgt_epi16(e, k.below));
}

// One block of eight texels. The unpacks work within each 128-bit half, and the pack
// undoes them the same way, so the pixels come back in their order.
VESS_AVX2 inline void BlockAvx2(uint8_t* d, __m256i tv, const Avx2Constants& k) {
    if (_mm256_testz_si256(tv, k.alphaMask)) return;
    if (k.opaqueCopies && _mm256_testc_si256(tv, k.alphaMask)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), tv);
        return;
    }
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    const __m256i lo = BlendHalfAvx2(_mm256_unpacklo_epi8(tv, k.zero), _mm256_unpacklo_epi8(dv, k.zero), k);
    const __m256i hi = BlendHalfAvx2(_mm256_unpackhi_epi8(tv, k.zero), _mm256_unpackhi_epi8(dv, k.zero), k);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(lo, hi));
}

VESS_AVX2 void RowAvx2(uint8_t* d, const uint8_t* t, int n, const SpriteRowState& st) {
    const Avx2Constants k(st);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        BlockAvx2(d + 4 * i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 4 * i)), k);
    RowSse2(d + 4 * i, t + 4 * i, n - i, st);
}

// A block whose texels lie within eight neighbours is one load and one permutation;
// the others are read texel by texel (the processor's gather is slower than that on
// some of the processors that have it).
VESS_AVX2 void GatheredAvx2(uint8_t* d, const uint32_t* texels, const ColumnPlan& plan, int from, int n,
                            const SpriteRowState& st) {
    const Avx2Constants k(st);
    const int* c = plan.columns.data();
    int i = from;
    // Blocks are counted from column 0: a range that begins inside one starts with
    // single texels.
    for (; i < n && i % 8 != 0; ++i) SpritePixel(d + 4 * i, reinterpret_cast<const uint8_t*>(texels + c[i]), st);
    for (; i + 8 <= n; i += 8) {
        const int base = plan.blockBase[i / 8];
        __m256i tv;
        if (base >= 0) {
            const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.blockOrder.data() + i));
            tv = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + base)), order);
        } else {
            tv = _mm256_setr_epi32(static_cast<int>(texels[c[i]]), static_cast<int>(texels[c[i + 1]]),
                                   static_cast<int>(texels[c[i + 2]]), static_cast<int>(texels[c[i + 3]]),
                                   static_cast<int>(texels[c[i + 4]]), static_cast<int>(texels[c[i + 5]]),
                                   static_cast<int>(texels[c[i + 6]]), static_cast<int>(texels[c[i + 7]]));
        }
        BlockAvx2(d + 4 * i, tv, k);
    }
    GatheredSse2(d, texels, plan, i, n, st);
}

#endif  // VESS_X86

using RowFn = void (*)(uint8_t*, const uint8_t*, int, const SpriteRowState&);
using GatheredFn = void (*)(uint8_t*, const uint32_t*, const ColumnPlan&, int, int, const SpriteRowState&);

struct Kernels {
    Kernel kind;
    RowFn row;
    GatheredFn gathered;
};

Kernels KernelsOf(Kernel kernel) {
    switch (kernel) {
#if defined(VESS_X86)
    case Kernel::Avx2: return {Kernel::Avx2, RowAvx2, GatheredAvx2};
    case Kernel::Sse2: return {Kernel::Sse2, RowSse2, GatheredSse2};
#endif
    default: return {Kernel::Scalar, RowScalar, GatheredScalar};
    }
}

Kernel Best() {
#if defined(VESS_X86)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? Kernel::Avx2 : Kernel::Sse2;
#else
    return Kernel::Scalar;
#endif
}

std::atomic<Kernel>& Chosen() {
    static std::atomic<Kernel> chosen{Best()};
    return chosen;
}

}  // namespace

bool KernelAvailable(Kernel kernel) {
    switch (kernel) {
    case Kernel::Scalar: return true;
    case Kernel::Sse2:
#if defined(VESS_X86)
        return true;
#else
        return false;
#endif
    case Kernel::Avx2: return Best() == Kernel::Avx2;
    }
    return false;
}

Kernel CurrentKernel() { return Chosen().load(std::memory_order_relaxed); }

bool UseKernel(Kernel kernel) {
    if (!KernelAvailable(kernel)) return false;
    Chosen().store(kernel, std::memory_order_relaxed);
    return true;
}

void SpriteRow(uint8_t* d, const uint8_t* t, int n, const SpriteRowState& st) {
    if (n <= 0 || st.minAlpha > 255) return;  // nothing passes the alpha test
    KernelsOf(CurrentKernel()).row(d, t, n, st);
}

void PlanColumns(ColumnPlan& plan, const int* columns, int count, int rowWidth) {
    plan.columns.assign(columns, columns + count);
    const int blocks = count / 8;
    plan.blockBase.assign(static_cast<size_t>(blocks), -1);
    plan.blockOrder.assign(static_cast<size_t>(blocks) * 8, 0);
    for (int b = 0; b < blocks; ++b) {
        const int* c = columns + 8 * b;
        const int low = *std::min_element(c, c + 8), high = *std::max_element(c, c + 8);
        // The load reads eight texels from the lowest: they must all be in the row.
        if (high - low > 7 || low + 8 > rowWidth) continue;
        plan.blockBase[b] = low;
        for (int k = 0; k < 8; ++k) plan.blockOrder[8 * b + k] = static_cast<uint32_t>(c[k] - low);
    }
}

void SpriteRowGathered(uint8_t* d, const uint32_t* row, const ColumnPlan& plan, const SpriteRowState& st, int from,
                       int to) {
    to = std::min(to, static_cast<int>(plan.columns.size()));
    if (from < 0 || from >= to || st.minAlpha > 255) return;
    KernelsOf(CurrentKernel()).gathered(d, row, plan, from, to, st);
}

}  // namespace plat::gfx::rows
