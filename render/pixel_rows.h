// Row loops of the blends that run over the whole screen every frame: alpha blending
// (sprites), cross-fades and two-picture mixes (transitions) and the darkening fill.
// Each gives exactly the table form T[e][S] + T[255 - e][D]: with SSE2 four pixels go at
// a time through the division-free form of floor(a × b / 255) (MulDiv255), the rest
// through the table. Only for the layer implementation files.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/layer_access.h"
#include "render/multiply_table.h"

namespace pixel_rows {

#if defined(__SSE2__)
// floor(a × b / 255) on eight 16-bit lanes holding values 0..255.
inline __m128i MulDiv255x8(__m128i a, __m128i b) {
    const __m128i x = _mm_mullo_epi16(a, b);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// The alpha lane of each of the two pixels in an unpacked register, spread over all four
// lanes of its pixel.
inline __m128i SpreadAlpha(__m128i pixels) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
}

// Per-lane weights e and 255 - e: v := T[e][s] + T[255 - e][d], on unpacked lanes.
inline __m128i Mix8(__m128i s, __m128i d, __m128i e, __m128i inverse) {
    return _mm_add_epi16(MulDiv255x8(s, e), MulDiv255x8(d, inverse));
}

inline __m128i Load4(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The colour bytes of `colour` and the alpha bytes of `alpha`.
inline __m128i KeepAlpha(__m128i colour, __m128i alpha) {
    const __m128i mask = _mm_set1_epi32(static_cast<int>(layer_access::kAlphaMask));
    return _mm_or_si128(_mm_andnot_si128(mask, colour), _mm_and_si128(mask, alpha));
}
#endif

// e = T[opacity][Sa]; D.c := T[e][S.c] + T[255 - e][D.c]; alpha kept. With opacity 255
// this is the plain alpha blend (e = Sa). A pixel of weight 0 comes out as it was.
inline void AlphaBlendRow(uint8_t* d, const uint8_t* s, int n, unsigned opacity) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i opacityLanes = _mm_set1_epi16(static_cast<short>(opacity));
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(layer_access::kAlphaMask));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = Load4(s + 4 * i);
        // Four transparent source pixels (common around a sprite's figure) leave the
        // target as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaMask), zero)) == 0xFFFF) continue;
        const __m128i dv = Load4(d + 4 * i);
        const __m128i sLo = _mm_unpacklo_epi8(sv, zero), sHi = _mm_unpackhi_epi8(sv, zero);
        const __m128i dLo = _mm_unpacklo_epi8(dv, zero), dHi = _mm_unpackhi_epi8(dv, zero);
        __m128i eLo = SpreadAlpha(sLo), eHi = SpreadAlpha(sHi);
        if (opacity != 255) {
            eLo = MulDiv255x8(eLo, opacityLanes);
            eHi = MulDiv255x8(eHi, opacityLanes);
        }
        const __m128i rLo = Mix8(sLo, dLo, eLo, _mm_sub_epi16(full, eLo));
        const __m128i rHi = Mix8(sHi, dHi, eHi, _mm_sub_epi16(full, eHi));
        Store4(d + 4 * i, KeepAlpha(_mm_packus_epi16(rLo, rHi), dv));
    }
#endif
    const auto& opacityRow = MultiplyTable[opacity];
    for (; i < n; ++i) {
        uint8_t* dp = d + 4 * i;
        const uint8_t* sp = s + 4 * i;
        const unsigned e = opacityRow[sp[3]];
        if (e == 0) continue;
        const auto& w = MultiplyTable[e];
        const auto& inv = MultiplyTable[255 - e];
        for (int c = 0; c < 3; ++c) dp[c] = static_cast<uint8_t>(w[sp[c]] + inv[dp[c]]);
    }
}

// D.c := T[level][S.c] + T[255 - level][D.c], and the alpha byte alike when withAlpha.
inline void CrossFadeRow(uint8_t* d, const uint8_t* s, int n, unsigned level, bool withAlpha) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i e = _mm_set1_epi16(static_cast<short>(level));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - level));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = Load4(s + 4 * i);
        const __m128i dv = Load4(d + 4 * i);
        const __m128i rLo = Mix8(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), e, inverse);
        const __m128i rHi = Mix8(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), e, inverse);
        const __m128i r = _mm_packus_epi16(rLo, rHi);
        Store4(d + 4 * i, withAlpha ? r : KeepAlpha(r, dv));
    }
#endif
    const auto& w = MultiplyTable[level];
    const auto& inv = MultiplyTable[255 - level];
    const int channels = withAlpha ? 4 : 3;
    for (; i < n; ++i) {
        uint8_t* dp = d + 4 * i;
        const uint8_t* sp = s + 4 * i;
        for (int c = 0; c < channels; ++c) dp[c] = static_cast<uint8_t>(w[sp[c]] + inv[dp[c]]);
    }
}

// All four bytes: D := T[level][S] + T[255 - level][S2].
inline void MixTwoRow(uint8_t* d, const uint8_t* s, const uint8_t* s2, int n, unsigned level) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i e = _mm_set1_epi16(static_cast<short>(level));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - level));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = Load4(s + 4 * i);
        const __m128i s2v = Load4(s2 + 4 * i);
        const __m128i rLo = Mix8(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(s2v, zero), e, inverse);
        const __m128i rHi = Mix8(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(s2v, zero), e, inverse);
        Store4(d + 4 * i, _mm_packus_epi16(rLo, rHi));
    }
#endif
    const auto& w = MultiplyTable[level];
    const auto& inv = MultiplyTable[255 - level];
    for (int b = 4 * i; b < 4 * n; ++b) d[b] = static_cast<uint8_t>(w[s[b]] + inv[s2[b]]);
}

// D.c := T[A][colour.c] + T[255 - A][D.c] for A = argb >> 24; alpha kept.
inline void FillARGBRow(uint8_t* d, int n, uint32_t argb) {
    const unsigned a = argb >> 24;
    const uint8_t add[3] = {MultiplyTable[a][argb & 0xFF], MultiplyTable[a][(argb >> 8) & 0xFF],
                            MultiplyTable[a][(argb >> 16) & 0xFF]};
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i addLanes = _mm_set_epi16(0, add[2], add[1], add[0], 0, add[2], add[1], add[0]);
    for (; i + 4 <= n; i += 4) {
        const __m128i dv = Load4(d + 4 * i);
        const __m128i rLo = _mm_add_epi16(addLanes, MulDiv255x8(_mm_unpacklo_epi8(dv, zero), inverse));
        const __m128i rHi = _mm_add_epi16(addLanes, MulDiv255x8(_mm_unpackhi_epi8(dv, zero), inverse));
        Store4(d + 4 * i, KeepAlpha(_mm_packus_epi16(rLo, rHi), dv));
    }
#endif
    const auto& inv = MultiplyTable[255 - a];
    for (; i < n; ++i) {
        uint8_t* dp = d + 4 * i;
        for (int c = 0; c < 3; ++c) dp[c] = static_cast<uint8_t>(add[c] + inv[dp[c]]);
    }
}

}  // namespace pixel_rows
