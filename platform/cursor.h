// Cursors made from pictures (a cursor resource), and the cursor shown over the
// platform's own drawing (dialogs).
#pragma once

#include <cstdint>

namespace plat {

struct Cursor;

// 0xAARRGGBB pixels, top row first, with the hot spot; null when the system cannot make it.
Cursor* CreateCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY);
void DestroyCursor(Cursor* cursor);
// Shows the cursor now; null shows the arrow. Answers the previous one.
Cursor* SetCursor(Cursor* cursor);
Cursor* GetCurrentCursor();

}  // namespace plat
