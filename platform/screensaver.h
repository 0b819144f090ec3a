// Keeps the screensaver away while the game runs. The inhibition belongs to this
// process's session only; nothing is written to the user's saved settings.
#pragma once

namespace plat {

bool IsScreenSaverEnabled();
void SetScreenSaverEnabled(bool enabled);

}  // namespace plat
