// RENDER_CONTROL: the object whose existence says that the renderer's set-up has begun
// and RenderLock is in use. It is also the face that the application frame sees of the
// renderer (IRenderControl): the render lock, redrawing and the display operations.
#pragma once

#include "core/render_control.h"

class CDirect3DApp;

class RENDER_CONTROL : public IRenderControl {
public:
    explicit RENDER_CONTROL(CDirect3DApp* app) : m_App(app) {}

    ICriticalSection* GetRenderLock() override;
    void RedrawNow() override;
    int32_t ToggleFullScreen() override;
    bool IsExclusiveFullScreen() override;
    bool IsFullScreenMode() override;
    int32_t OnResize() override;
    plat::Rect GetNearestMonitorRect(int x, int y) override;
    plat::Rect GetPictureRect() override;
    int GetDisplayWidth() override;

private:
    CDirect3DApp* m_App;
};
