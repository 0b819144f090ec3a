/*
 * Builds 4x4 matrices for row vectors: a point is multiplied from the left, translation sits in
 * the last row, and in a product the left matrix acts first. D3DXMatrixTransformation2D chains the
 * other helpers in that order.
 */
#include "platform/gfx/matrix.h"

#include <cmath>

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = D3DXMATRIX{};
    for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    D3DXMatrixIdentity(out);
    out->m[0][0] = sx;
    out->m[1][1] = sy;
    out->m[2][2] = sz;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

// With y pointing down, a quarter turn takes (1, 0) to (0, 1), from right to down.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float radians) {
    D3DXMatrixIdentity(out);
    const float c = std::cos(radians), s = std::sin(radians);
    out->m[0][0] = c;
    out->m[0][1] = s;
    out->m[1][0] = -s;
    out->m[1][1] = c;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    // The product is built in a local so that out may be one of the inputs, which the chain below
    // relies on.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a->m[i][k] * b->m[k][j];
            r.m[i][j] = sum;
        }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* out, const D3DXVECTOR2* scalingCenter, float scalingRotation,
                                       const D3DXVECTOR2* scaling, const D3DXVECTOR2* rotationCenter, float rotation,
                                       const D3DXVECTOR2* translation) {
    const D3DXVECTOR2 sc = scalingCenter ? *scalingCenter : D3DXVECTOR2{};
    const D3DXVECTOR2 s = scaling ? *scaling : D3DXVECTOR2{1.0f, 1.0f};
    const D3DXVECTOR2 rc = rotationCenter ? *rotationCenter : D3DXVECTOR2{};
    const D3DXVECTOR2 t = translation ? *translation : D3DXVECTOR2{};
    D3DXMATRIX m, step;
    D3DXMatrixTranslation(&m, -sc.x, -sc.y, 0.0f);
    // Turns the scaling axes onto x and y; the opposite turn after the scaling undoes it.
    if (scalingRotation != 0.0f) D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationZ(&step, -scalingRotation));
    D3DXMatrixMultiply(&m, &m, D3DXMatrixScaling(&step, s.x, s.y, 1.0f));
    if (scalingRotation != 0.0f) D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationZ(&step, scalingRotation));
    // Undoes the scaling centre's shift and moves the rotation centre to the origin in one step.
    // With a rotation centre of (10, 10), a quarter turn and no scaling, (20, 10) goes to (10, 0),
    // then (0, 10), and ends at (10, 20).
    D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&step, sc.x - rc.x, sc.y - rc.y, 0.0f));
    if (rotation != 0.0f) D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationZ(&step, rotation));
    D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&step, rc.x + t.x, rc.y + t.y, 0.0f));
    *out = m;
    return out;
}
