/*
 * Converts points with the renderer's current offset and scale, read afresh on every call.
 */
#include "render/game_coordinates.h"

#include "render/direct3d_app.h"

namespace {

struct Mapping {
    float ox = 0.0f, oy = 0.0f, sx = 1.0f, sy = 1.0f;
};

Mapping CurrentMapping() {
    Mapping m;
    if (CDirect3DApp* app = FindDirect3DApp()) {
        m.ox = static_cast<float>(app->m_OffsetX);
        m.oy = static_cast<float>(app->m_OffsetY);
        m.sx = app->m_ScaleX;
        m.sy = app->m_ScaleY;
    }
    return m;
}

}  // namespace

plat::Point ClientToGame(const plat::Point& client) {
    const Mapping m = CurrentMapping();
    // The cast drops the fraction, so a round trip can lose a pixel: with offset 100 and scale
    // 0.5, client 301 gives game 100, which maps back to 300.
    return {static_cast<int>((static_cast<float>(client.x) - m.ox) * m.sx),
            static_cast<int>((static_cast<float>(client.y) - m.oy) * m.sy)};
}

plat::Point GameToClient(int x, int y) {
    const Mapping m = CurrentMapping();
    return {static_cast<int>(static_cast<float>(x) / m.sx + m.ox), static_cast<int>(static_cast<float>(y) / m.sy + m.oy)};
}
