// The map from DirectInput key codes (what the game asks by) to Windows virtual keys
// (what key messages carry).
#pragma once

#include <cstdint>

// Builds the table on first use; answers the virtual key of a key code, 0 when none.
uint8_t KeyCodeToVirtualKey(uint8_t keyCode);
