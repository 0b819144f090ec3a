/*
 * Clamps each setting as it is read: a stored 120 percent comes back as 100.
 */
#include "scene/mes_settings.h"

#include <algorithm>

#include "core/config_accessors.h"

int32_t GetMesWndPosSetting() {
    return std::clamp(GetConfigInt(config_keys::kMesWndPos), kMesWndTopMin, kMesWndTopMax);
}

int32_t GetPercentSetting(const IntKey& key) { return std::clamp(GetConfigInt(key), 0, 100); }
