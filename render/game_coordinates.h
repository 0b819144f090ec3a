// Window client coordinates to game coordinates and back, through the drawn area's
// offset and scale (identity while there is no renderer).
#pragma once

#include "platform/window.h"

plat::Point ClientToGame(const plat::Point& client);
plat::Point GameToClient(int x, int y);
