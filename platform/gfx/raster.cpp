#include "platform/gfx/raster.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace plat::gfx::raster {

namespace {

plat::Rect Intersect(const plat::Rect& a, const plat::Rect& b) {
    plat::Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// The first integer pixel whose centre (x + 0.5) is at or after `edge`.
int FirstCentreAtOrAfter(double edge) { return static_cast<int>(std::ceil(edge - 0.5)); }

// Clamps a double into the int range first, so that a far-off quad cannot overflow.
double ClampCoord(double v) { return std::clamp(v, -1.0e9, 1.0e9); }

// Translation only: rows of texels go to rows of pixels unchanged. In the sprite states
// a texel of alpha 0 changes nothing, so only the part of each row between its first
// and its last texel of another alpha is blended.
void DrawTranslated(Surface& target, const plat::Rect& clip, const Surface& texture, const plat::Rect& src, double tx,
                    double ty, const rows::PixelPipeline& pipeline) {
    const int w = src.Width(), h = src.Height();
    const int x0 = FirstCentreAtOrAfter(ClampCoord(tx)), y0 = FirstCentreAtOrAfter(ClampCoord(ty));
    const plat::Rect covered = Intersect(clip, {x0, y0, x0 + w, y0 + h});
    if (covered.Width() <= 0 || covered.Height() <= 0) return;
    const int n = covered.Width();
    const int tw = texture.Width(), dw = target.Width();
    rows::SpriteRowState sprite;
    const bool spriteState = rows::AsSpriteRow(pipeline, &sprite);
    const AlphaSpan* spans = spriteState ? texture.AlphaSpans() : nullptr;
    const int u0 = src.left + (covered.left - x0);  // the texel under the first pixel of a row
    for (int y = covered.top; y < covered.bottom; ++y) {
        const int v = src.top + (y - y0);
        const uint32_t* t = texture.Pixels() + static_cast<size_t>(v) * tw + u0;
        uint32_t* d = target.Pixels() + static_cast<size_t>(y) * dw + covered.left;
        if (!spriteState) {
            rows::PipelineRowScalar(reinterpret_cast<uint8_t*>(d), reinterpret_cast<const uint8_t*>(t), n, pipeline);
            continue;
        }
        int from = 0, to = n;
        if (spans) {
            from = std::max(0, spans[v].first - u0);
            to = std::min(n, spans[v].last - u0);
            if (from >= to) continue;
        }
        rows::SpriteRow(reinterpret_cast<uint8_t*>(d + from), reinterpret_cast<const uint8_t*>(t + from), to - from,
                        sprite);
    }
}

// The target pixels [*from, *to) of a scaled row whose columns pick texels inside
// [first, last); the columns run one way (mirroring makes them fall).
void ColumnsInside(const std::vector<int>& columns, int count, int first, int last, int* from, int* to) {
    const auto begin = columns.begin(), end = columns.begin() + count;
    if (count == 0 || columns[0] <= columns[count - 1]) {
        *from = static_cast<int>(std::lower_bound(begin, end, first) - begin);
        *to = static_cast<int>(std::lower_bound(begin, end, last) - begin);
    } else {
        // The first column below last, and the first below first.
        *from = static_cast<int>(std::lower_bound(begin, end, last - 1, std::greater<int>()) - begin);
        *to = static_cast<int>(std::lower_bound(begin, end, first - 1, std::greater<int>()) - begin);
    }
}

// Scaling without rotation (mirroring included): the columns' texels are worked out
// once. In the sprite states each target row blends straight from the texels its
// columns pick; any other state gathers a source row once for all the target rows it
// covers.
void DrawScaled(Surface& target, const plat::Rect& clip, const Surface& texture, const plat::Rect& src, double a,
                double d, double tx, double ty, const rows::PixelPipeline& pipeline) {
    const int w = src.Width(), h = src.Height();
    thread_local std::vector<int> columns;
    thread_local std::vector<uint32_t> gathered;
    columns.resize(static_cast<size_t>(clip.Width()));
    int first = -1, count = 0;
    for (int x = clip.left; x < clip.right; ++x) {
        const double u = (x + 0.5 - tx) / a;
        if (!(u >= 0.0 && u < w)) {
            if (first >= 0) break;
            continue;
        }
        if (first < 0) first = x;
        columns[count++] = src.left + std::min(static_cast<int>(u), w - 1);
    }
    if (count == 0) return;
    rows::SpriteRowState sprite;
    const bool spriteState = rows::AsSpriteRow(pipeline, &sprite);
    thread_local rows::ColumnPlan plan;
    const AlphaSpan* spans = nullptr;
    if (spriteState) {
        rows::PlanColumns(plan, columns.data(), count, texture.Width());
        spans = texture.AlphaSpans();
    } else {
        gathered.resize(static_cast<size_t>(count));
    }
    const int tw = texture.Width(), dw = target.Width();
    int gatheredRow = -1;
    for (int y = clip.top; y < clip.bottom; ++y) {
        const double v = (y + 0.5 - ty) / d;
        if (!(v >= 0.0 && v < h)) continue;
        const int row = std::min(static_cast<int>(v), h - 1);
        const uint32_t* texels = texture.Pixels() + static_cast<size_t>(src.top + row) * tw;
        uint8_t* out = reinterpret_cast<uint8_t*>(target.Pixels() + static_cast<size_t>(y) * dw + first);
        if (spriteState) {
            int from = 0, to = count;
            if (spans) ColumnsInside(columns, count, spans[src.top + row].first, spans[src.top + row].last, &from, &to);
            rows::SpriteRowGathered(out, texels, plan, sprite, from, to);
            continue;
        }
        if (row != gatheredRow) {
            for (int i = 0; i < count; ++i) gathered[i] = texels[columns[i]];
            gatheredRow = row;
        }
        rows::PipelineRowScalar(out, reinterpret_cast<const uint8_t*>(gathered.data()), count, pipeline);
    }
}

// Any affine transform: per row, the pixels whose centres map inside the source, their
// texels gathered into a row and blended like an untransformed row.
void DrawTransformed(Surface& target, const plat::Rect& clip, const Surface& texture, const plat::Rect& src,
                     const D3DXMATRIX& m, const rows::PixelPipeline& pipeline) {
    const double a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
    const double tx = m.m[3][0], ty = m.m[3][1];
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;  // a quad squashed to a line covers nothing
    // Pixel centre (x, y) comes from u = ia·x + ic·y + it, v = ib·x + id·y + iu.
    const double ia = d / det, ic = -c / det, ib = -b / det, id = a / det;
    const double it = -(tx * ia + ty * ic), iu = -(tx * ib + ty * id);
    const int w = src.Width(), h = src.Height();

    // The quad's bounding box on the target, cut to the clip rectangle.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    const double corners[4][2] = {{0, 0}, {double(w), 0}, {0, double(h)}, {double(w), double(h)}};
    for (const auto& p : corners) {
        const double x = p[0] * a + p[1] * c + tx, y = p[0] * b + p[1] * d + ty;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const plat::Rect box = Intersect(clip, {static_cast<int>(std::floor(ClampCoord(minX))) - 1,
                                            static_cast<int>(std::floor(ClampCoord(minY))) - 1,
                                            static_cast<int>(std::ceil(ClampCoord(maxX))) + 1,
                                            static_cast<int>(std::ceil(ClampCoord(maxY))) + 1});
    if (box.Width() <= 0 || box.Height() <= 0) return;

    thread_local std::vector<uint32_t> gathered;
    gathered.resize(static_cast<size_t>(box.Width()));
    const int tw = texture.Width(), dw = target.Width();
    const uint32_t* texels = texture.Pixels();
    for (int y = box.top; y < box.bottom; ++y) {
        const double yc = y + 0.5;
        int first = -1, count = 0;
        for (int x = box.left; x < box.right; ++x) {
            const double xc = x + 0.5;
            const double u = ia * xc + ic * yc + it, v = ib * xc + id * yc + iu;
            if (!(u >= 0.0 && u < w && v >= 0.0 && v < h)) {
                if (first >= 0) break;  // the quad is convex: its row ends here
                continue;
            }
            if (first < 0) first = x;
            const int iu0 = std::min(static_cast<int>(u), w - 1), iv0 = std::min(static_cast<int>(v), h - 1);
            gathered[count++] = texels[static_cast<size_t>(src.top + iv0) * tw + src.left + iu0];
        }
        if (count == 0) continue;
        uint32_t* row = target.Pixels() + static_cast<size_t>(y) * dw + first;
        rows::PipelineRow(reinterpret_cast<uint8_t*>(row), reinterpret_cast<const uint8_t*>(gathered.data()), count,
                          pipeline);
    }
}

}  // namespace

void Fill(Surface& target, const plat::Rect& rect, uint32_t colour) {
    if (!target.HasPixels()) return;
    const plat::Rect r = Intersect(rect, {0, 0, target.Width(), target.Height()});
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = target.Pixels() + static_cast<size_t>(y) * target.Width();
        std::fill(row + r.left, row + r.right, colour);
    }
}

void DrawQuad(Surface& target, const plat::Rect& clip, const Surface& texture, const plat::Rect& source,
              const D3DXMATRIX& transform, const rows::PixelPipeline& pipeline) {
    if (!target.HasPixels() || !texture.HasPixels()) return;
    const plat::Rect src = Intersect(source, {0, 0, texture.Width(), texture.Height()});
    if (src.Width() <= 0 || src.Height() <= 0) return;
    const plat::Rect area = Intersect(clip, {0, 0, target.Width(), target.Height()});
    if (area.Width() <= 0 || area.Height() <= 0) return;
    const D3DXMATRIX& m = transform;
    if (m.m[0][1] == 0.0f && m.m[1][0] == 0.0f) {
        if (m.m[0][0] == 1.0f && m.m[1][1] == 1.0f)
            DrawTranslated(target, area, texture, src, m.m[3][0], m.m[3][1], pipeline);
        else if (m.m[0][0] != 0.0f && m.m[1][1] != 0.0f)
            DrawScaled(target, area, texture, src, m.m[0][0], m.m[1][1], m.m[3][0], m.m[3][1], pipeline);
    } else {
        DrawTransformed(target, area, texture, src, m, pipeline);
    }
}

}  // namespace plat::gfx::raster
