/*
 * Passes a redraw request on to the registered render control, if any.
 */
#include "core/redraw.h"

#include "core/render_control.h"

void RedrawIfReady() {
    if (IRenderControl* control = GetRenderControl()) control->RedrawNow();
}
