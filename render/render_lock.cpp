/*
 * Defines the drawing locks once, so all users share them.
 */
#include "render/render_lock.h"

CCriticalSection RenderLock;
CCriticalSection SurfaceUpdateLock;
