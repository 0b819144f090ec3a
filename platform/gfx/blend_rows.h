// The per-pixel work of drawing a sprite: texture colour modulated by the vertex colour,
// the alpha test, then the blend with the target. Every product is floor(a × b / 255),
// exact in the scalar and in the SIMD forms alike (sprite_rows.h). Only for the device's
// drawing code.
#pragma once

#include <cstdint>

#include "platform/gfx/d3d_defs.h"
#include "platform/gfx/sprite_rows.h"

namespace plat::gfx::rows {

// floor(a × b / 255) for a, b in 0..255.
inline unsigned Mul255(unsigned a, unsigned b) {
    const unsigned x = a * b;
    return (x + 1 + (x >> 8)) >> 8;
}

// What a row of texels goes through on its way to the target.
struct PixelPipeline {
    // Stage 0: where the colour and the alpha come from.
    enum class Source { Texture, Diffuse, Modulate };
    Source colour = Source::Modulate;
    Source alpha = Source::Modulate;
    uint32_t diffuse = 0xFFFFFFFF;
    bool alphaTest = false;
    uint32_t alphaFunc = D3DCMP_ALWAYS;
    uint32_t alphaRef = 0;
    bool blend = false;
    uint32_t srcBlend = D3DBLEND_ONE;
    uint32_t destBlend = D3DBLEND_ZERO;
};

inline bool AlphaPasses(uint32_t func, unsigned a, unsigned ref) {
    switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return a < ref;
    case D3DCMP_EQUAL: return a == ref;
    case D3DCMP_LESSEQUAL: return a <= ref;
    case D3DCMP_GREATER: return a > ref;
    case D3DCMP_NOTEQUAL: return a != ref;
    case D3DCMP_GREATEREQUAL: return a >= ref;
    default: return true;
    }
}

// Blend factor for channel c (3 = alpha) of source s and destination d.
inline unsigned BlendFactor(uint32_t kind, const unsigned s[4], const unsigned d[4], int c) {
    switch (kind) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 255;
    case D3DBLEND_SRCCOLOR: return s[c];
    case D3DBLEND_INVSRCCOLOR: return 255 - s[c];
    case D3DBLEND_SRCALPHA: return s[3];
    case D3DBLEND_INVSRCALPHA: return 255 - s[3];
    case D3DBLEND_DESTALPHA: return d[3];
    case D3DBLEND_INVDESTALPHA: return 255 - d[3];
    case D3DBLEND_DESTCOLOR: return d[c];
    case D3DBLEND_INVDESTCOLOR: return 255 - d[c];
    default: return 0;
    }
}

inline unsigned Stage(PixelPipeline::Source source, unsigned texel, unsigned diffuse) {
    switch (source) {
    case PixelPipeline::Source::Texture: return texel;
    case PixelPipeline::Source::Diffuse: return diffuse;
    default: return Mul255(texel, diffuse);
    }
}

// Any state, one pixel at a time.
inline void PipelineRowScalar(uint8_t* d, const uint8_t* t, int n, const PixelPipeline& p) {
    const unsigned diffuse[4] = {p.diffuse & 0xFF, (p.diffuse >> 8) & 0xFF, (p.diffuse >> 16) & 0xFF, p.diffuse >> 24};
    for (int i = 0; i < n; ++i, d += 4, t += 4) {
        unsigned s[4];
        for (int c = 0; c < 3; ++c) s[c] = Stage(p.colour, t[c], diffuse[c]);
        s[3] = Stage(p.alpha, t[3], diffuse[3]);
        if (p.alphaTest && !AlphaPasses(p.alphaFunc, s[3], p.alphaRef)) continue;
        if (!p.blend) {
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>(s[c]);
            continue;
        }
        const unsigned dv[4] = {d[0], d[1], d[2], d[3]};
        for (int c = 0; c < 4; ++c) {
            const unsigned v = Mul255(s[c], BlendFactor(p.srcBlend, s, dv, c)) + Mul255(dv[c], BlendFactor(p.destBlend, s, dv, c));
            d[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

// The sprite states of the game: colour from the texture (or the texture times white),
// alpha = texture alpha × vertex alpha, source-alpha blending onto the target with the
// inverse source alpha (normal) or one (additive), and an alpha test "at least ref".
struct SpriteRowState {
    unsigned vertexAlpha = 255;
    unsigned minAlpha = 0;  // the alpha test as "alpha ≥ minAlpha"
    bool additive = false;
};

// Whether a pipeline is one of the sprite states; fills the state when it is.
inline bool AsSpriteRow(const PixelPipeline& p, SpriteRowState* out) {
    const bool colourFromTexture = p.colour == PixelPipeline::Source::Texture ||
                                   (p.colour == PixelPipeline::Source::Modulate && (p.diffuse & 0xFFFFFF) == 0xFFFFFF);
    if (!colourFromTexture || p.alpha == PixelPipeline::Source::Diffuse) return false;
    if (!p.blend || p.srcBlend != D3DBLEND_SRCALPHA) return false;
    if (p.destBlend != D3DBLEND_INVSRCALPHA && p.destBlend != D3DBLEND_ONE) return false;
    unsigned minAlpha = 0;
    if (p.alphaTest) {
        if (p.alphaFunc == D3DCMP_GREATEREQUAL) minAlpha = p.alphaRef > 255 ? 256 : p.alphaRef;
        else if (p.alphaFunc == D3DCMP_GREATER) minAlpha = p.alphaRef >= 255 ? 256 : p.alphaRef + 1;
        else if (p.alphaFunc != D3DCMP_ALWAYS) return false;
    }
    out->vertexAlpha = p.alpha == PixelPipeline::Source::Texture ? 255 : p.diffuse >> 24;
    out->minAlpha = minAlpha;
    out->additive = p.destBlend == D3DBLEND_ONE;
    return true;
}

// e = T[vertex alpha][texel alpha]; where e ≥ minAlpha: normal D := T[e][S'] + T[255 - e][D],
// additive D := min(255, T[e][S'] + D), on all four bytes, where S' is the texel with its
// alpha replaced by e. A texel of alpha 0 leaves the target as it was in either state.
inline void SpritePixel(uint8_t* dp, const uint8_t* tp, const SpriteRowState& st) {
    const unsigned e = Mul255(tp[3], st.vertexAlpha);
    if (e < st.minAlpha) return;
    const unsigned s[4] = {tp[0], tp[1], tp[2], e};
    for (int c = 0; c < 4; ++c) {
        const unsigned v = Mul255(s[c], e) + (st.additive ? dp[c] : Mul255(dp[c], 255 - e));
        dp[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}

// Draws a row by whichever path fits the pipeline.
inline void PipelineRow(uint8_t* d, const uint8_t* t, int n, const PixelPipeline& p) {
    SpriteRowState st;
    if (AsSpriteRow(p, &st))
        SpriteRow(d, t, n, st);
    else
        PipelineRowScalar(d, t, n, p);
}

}  // namespace plat::gfx::rows
