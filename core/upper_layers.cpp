/*
 * Holds the registered upper layers without owning them.
 */
#include "core/upper_layers.h"

namespace {
IUpperLayers* g_UpperLayers = nullptr;
}

void SetUpperLayers(IUpperLayers* layers) { g_UpperLayers = layers; }
IUpperLayers* GetUpperLayers() { return g_UpperLayers; }
