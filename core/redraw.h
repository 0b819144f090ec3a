// Presenting the frame from code that must not wait for a renderer that is not there.
#pragma once

// Renders and presents at once when the renderer is ready (it has registered its
// render control); otherwise does nothing.
void RedrawIfReady();
