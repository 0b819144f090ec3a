/*
 * Passes an immediate redraw to the registered render control, or does nothing while none is
 * registered.
 */
#include "app/redraw.h"

#include "app/render_control.h"

void RedrawIfReady() {
    if (IRenderControl* control = GetRenderControl()) control->RedrawNow();
}
