// The main window with its input devices, made headless over a settings fixture, and a
// document stand-in that gives the event word, the status word and the hub's lock.
#pragma once

#include "core/render_control.h"
#include "core/upper_layers.h"
#include "core/xml_document.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "platform/clock.h"
#include "platform/display_info.h"
#include "platform/input_state.h"
#include "platform/screen.h"
#include "platform/win_defs.h"
#include "tests/core/config_fixture.h"

struct FakeUpperLayers : IUpperLayers {
    bool hasFlags = true;
    uint32_t status = 0xFFFF & ~0x4000u;
    bool hasHub = true;
    uint32_t hubLock = 0;
    CAppEvent event;
    bool GetStatusWord(uint32_t* word) override { return hasFlags && (*word = status, true); }
    bool GetHubLock(uint32_t* lock) override { return hasHub && (*lock = hubLock, true); }
    CAppEvent* GetAppEvent() override { return &event; }
    void ConfirmExit() override { event.Clear(CAppEvent::kExit); }
    void RunSystemScreens(int) override { event.Clear(CAppEvent::kConfig); }
    void ConfirmReturn() override { event.Clear(CAppEvent::kReturn); }
    void OpenWindowModeDialog() override { event.Clear(CAppEvent::kWindowMode); }
};

// A renderer whose full-screen switch always works, so the display modes can be followed.
struct SwitchingRenderer : IRenderControl {
    CCriticalSection lock;
    int toggles = 0;
    ICriticalSection* GetRenderLock() override { return &lock; }
    void RedrawNow() override {}
    int32_t ToggleFullScreen() override { return ++toggles, 0; }
};

class ViewFixture : public ConfigFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(plat::InitVideo(&error)) << error;
        Start();
        upper.event.Create();
        SetUpperLayers(&upper);
        view = GetView();
        view->Create();
        hwnd = view->GetHandle();
        GetInput()->Create(hwnd);
        input = FindInput();
        Drain();
        plat::test_clock::Enable(100000);
    }
    void TearDown() override {
        plat::test_clock::Disable();
        SetRenderControl(nullptr);
        CInput::Release();
        if (FindView()) {
            FindView()->Release();
            DeleteView();
        }
        SetUpperLayers(nullptr);
        upper.event.Release();
        plat::ReleaseCapture();
        plat::ClearKeys();
        plat::QuitVideo();
    }
    // Delivers a message as the pump would, through the window's procedure.
    intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
        return plat::SendMessage(hwnd, message, wParam, lParam);
    }
    // Dispatches what the window posted to itself.
    void Drain() { App().PumpMessages(); }
    void Click(uint32_t down, uint32_t up) {
        Send(down, 0, MAKELPARAM(10, 10));
        Send(up, 0, MAKELPARAM(10, 10));
    }

    FakeUpperLayers upper;
    CPelmorView* view = nullptr;
    HWND hwnd = nullptr;
    CInput* input = nullptr;
};
