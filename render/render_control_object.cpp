/*
 * Forwards the display requests to the application object; only the render lock comes from
 * elsewhere, as the address of the global RenderLock.
 */
#include "render/render_control_object.h"

#include "render/direct3d_app.h"
#include "render/render_lock.h"

ICriticalSection* RENDER_CONTROL::GetRenderLock() { return &RenderLock; }
void RENDER_CONTROL::RedrawNow() { m_App->RedrawNow(); }
int32_t RENDER_CONTROL::ToggleFullScreen() { return m_App->ToggleFullScreen(); }
bool RENDER_CONTROL::IsExclusiveFullScreen() { return m_App->GetDisplayMode() == 1; }
// Mode 1 answers true to both queries; any other nonzero mode is full screen but not exclusive.
bool RENDER_CONTROL::IsFullScreenMode() { return m_App->GetDisplayMode() != 0; }
int32_t RENDER_CONTROL::OnResize() { return m_App->OnResize(); }
plat::Rect RENDER_CONTROL::GetNearestMonitorRect(int x, int y) { return m_App->GetNearestMonitorRect(x, y); }
plat::Rect RENDER_CONTROL::GetPictureRect() { return m_App->GetPictureRect(); }
int RENDER_CONTROL::GetDisplayWidth() { return static_cast<int>(m_App->GetBackBufferDesc().Width); }
