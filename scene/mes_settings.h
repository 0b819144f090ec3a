// The message window's settings as it uses them. The stored values are the player's
// (or an edited file's) and stay as they are; what the window does with them is kept in
// range: percentages 0-100, the window's top 10-464.
#pragma once

#include <cstdint>

#include "core/config_keys.h"

constexpr int32_t kMesWndTopMin = 10;
constexpr int32_t kMesWndTopMax = 464;

// "/Config/MesWnd/Pos" within 10-464.
int32_t GetMesWndPosSetting();
// A percentage setting within 0-100.
int32_t GetPercentSetting(const IntKey& key);
