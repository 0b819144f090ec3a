/*
 * Keeps the registered render control as a plain pointer that it does not own, and supplies
 * fallback rectangles from the main window for renderers that override none.
 */
#include "core/render_control.h"

#include "platform/display_info.h"

namespace {
IRenderControl* g_renderControl = nullptr;
}

void SetRenderControl(IRenderControl* control) { g_renderControl = control; }
IRenderControl* GetRenderControl() { return g_renderControl; }

plat::Rect IRenderControl::GetNearestMonitorRect(int, int) { return plat::DesktopRect(plat::Window::Main()); }

plat::Rect IRenderControl::GetPictureRect() {
    plat::Window* main = plat::Window::Main();
    return main ? main->ClientRect() : plat::Rect{};
}
