#include "render/layer_access.h"

#include <algorithm>

namespace layer_access {

namespace {

// Moves a start that lies before 0 (in either layer) up to 0, taking the other start and
// the length along; then cuts the length at both layers' ends. 64-bit so that no sum of
// a coordinate and a length can overflow.
bool ClipSpan(int64_t& start, int64_t& otherStart, int64_t& length, int64_t limit, int64_t otherLimit) {
    int64_t shift = std::max<int64_t>({0, -start, -otherStart});
    start += shift;
    otherStart += shift;
    length -= shift;
    length = std::min({length, limit - start, otherLimit - otherStart});
    return length >= 1;
}

bool HasPixels(ILayer& layer) { return layer.GetBits() != nullptr && layer.GetWidth() > 0 && layer.GetHeight() > 0; }

}  // namespace

bool ClipToLayers(ILayer& target, ILayer& source, int x, int y, int width, int height, int sx, int sy,
                  CLIPPED_RECT& out, ILayer* second) {
    if (!HasPixels(target) || !HasPixels(source)) return false;
    int64_t targetWidth = target.GetWidth(), targetHeight = target.GetHeight();
    if (second) {
        if (!HasPixels(*second)) return false;
        targetWidth = std::min<int64_t>(targetWidth, second->GetWidth());
        targetHeight = std::min<int64_t>(targetHeight, second->GetHeight());
    }
    int64_t tx = x, ty = y, ssx = sx, ssy = sy, w = width, h = height;
    if (!ClipSpan(tx, ssx, w, targetWidth, source.GetWidth())) return false;
    if (!ClipSpan(ty, ssy, h, targetHeight, source.GetHeight())) return false;
    out = {static_cast<int>(tx), static_cast<int>(ty), static_cast<int>(ssx),
           static_cast<int>(ssy), static_cast<int>(w),  static_cast<int>(h)};
    return true;
}

bool ClipToLayer(ILayer& layer, int x, int y, int width, int height, CLIPPED_RECT& out) {
    if (!HasPixels(layer)) return false;
    int64_t tx = x, ty = y, w = width, h = height;
    int64_t unusedX = 0, unusedY = 0;
    if (!ClipSpan(tx, unusedX, w, layer.GetWidth(), INT64_MAX / 4)) return false;
    if (!ClipSpan(ty, unusedY, h, layer.GetHeight(), INT64_MAX / 4)) return false;
    out = {static_cast<int>(tx), static_cast<int>(ty), 0, 0, static_cast<int>(w), static_cast<int>(h)};
    return true;
}

}  // namespace layer_access
