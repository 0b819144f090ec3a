// The 2D matrix helpers of the sprite transform, in the shape of their D3DX namesakes.
#pragma once

#include "platform/gfx/d3d_defs.h"

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float radians);
// out := a × b (apply a first). out may be a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// Scaling (about scalingCenter, along axes turned by scalingRotation), then rotation
// about rotationCenter, then translation. Null vectors count as zero (scaling as one).
// A positive rotation turns clockwise on the screen, whose y axis points down.
D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* out, const D3DXVECTOR2* scalingCenter, float scalingRotation,
                                       const D3DXVECTOR2* scaling, const D3DXVECTOR2* rotationCenter, float rotation,
                                       const D3DXVECTOR2* translation);
