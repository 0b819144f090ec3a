/*
 * Keeps the renderer's two registered interfaces as plain pointers that nothing here owns or
 * deletes; both start null, and setting null unregisters.
 */
#include "app/render_control.h"

namespace {
IRenderControl* g_renderControl = nullptr;
IPictureGeometry* g_pictureGeometry = nullptr;
}  // namespace

void SetRenderControl(IRenderControl* control) { g_renderControl = control; }
IRenderControl* GetRenderControl() { return g_renderControl; }
void SetPictureGeometry(IPictureGeometry* geometry) { g_pictureGeometry = geometry; }
IPictureGeometry* GetPictureGeometry() { return g_pictureGeometry; }
