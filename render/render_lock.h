// The locks of drawing: RenderLock serialises everything that draws into the frame or
// presents it (any thread); SurfaceUpdateLock is held around surface copies inside it.
// Lock order: the task-list lock, then RenderLock, then a sprite's or the sprite
// manager's lock.
#pragma once

#include "core/critical_section.h"

extern CCriticalSection RenderLock;
extern CCriticalSection SurfaceUpdateLock;
