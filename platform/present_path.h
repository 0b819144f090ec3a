// Which way the finished frame reaches the window: SDL's accelerated renderer where a
// GPU draws it, or the window surface (SDL's software renderer, X shared memory) where
// OpenGL would only be Mesa drawing on the processor (llvmpipe, softpipe) or missing.
// The software way never loads the OpenGL stack, which alone costs more than the whole
// frame copy on such a machine.
#pragma once

struct SDL_Window;

namespace plat {

enum class PresentPath { kAccelerated, kWindowSurface };

// The path for the window, and in *why a few words on what decided it.
PresentPath ChoosePresentPath(SDL_Window* window, const char** why);
// SDL runs without a display (its dummy or offscreen video driver).
bool HeadlessVideo();

}  // namespace plat
