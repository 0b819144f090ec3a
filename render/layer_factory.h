// Layers by kind.
#pragma once

#include "render/layer.h"

// A new layer of the kind (0 CDIB, 1 CDIBDC), not yet created; the caller owns it.
// Other kinds give null. Throws CExecException when the object cannot be allocated.
ILayer* CreateLayer(int kind);
