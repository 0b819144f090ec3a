// The device's drawing on the CPU: clearing and textured quads (sprites) under a 2D
// transform, sampled at points.
//
// A quad covers the target pixels whose centres, carried back through the transform,
// land inside the source rectangle; each takes the texel under that point. So an
// untransformed sprite copies texel (u, v) to pixel (u, v), and a translation by a
// fraction rounds to the nearest pixel.
#pragma once

#include "platform/gfx/blend_rows.h"
#include "platform/gfx/surface.h"

namespace plat::gfx::raster {

// Fills the rectangle (clipped to the surface) with the colour.
void Fill(Surface& target, const plat::Rect& rect, uint32_t colour);

// Draws `source` (a rectangle of the texture's pixels) as a quad with corners (0, 0) and
// (source width, source height) in its own space, placed by the row-vector transform,
// onto the target inside `clip`.
void DrawQuad(Surface& target, const plat::Rect& clip, const Surface& texture, const plat::Rect& source,
              const D3DXMATRIX& transform, const rows::PixelPipeline& pipeline);

}  // namespace plat::gfx::raster
