/*
 * Builds a complete renderer around each test and takes it down again. SetUp prepares the program
 * folder and paths before video and the frame sink start; Start then creates the view, initialises
 * the Direct3D application on top of it and throws away the frames presented so far, so a test
 * sees only its own. Stop goes the other way, application before view, and TearDown runs it while
 * video is still up.
 */
#include "tests/render/renderer_fixture.h"

#include "core/exceptions.h"
#include "core/win_app.h"
#include "core/xml_document.h"
#include "frame/pelmor_view.h"
#include "platform/message_box.h"
#include "platform/window.h"

void RendererFixture::SetUp() {
    dir.Write("savedata/keep", "");
    dir.Write("FileInfo.xml", "<?xml?>\n<GameFile></GameFile>\n");
    plat::message_box_recorder::Take();
    App().SetProgramPath(dir.WindowsPath() + "vessrane");
    App().InitPaths();
    std::string error;
    ASSERT_TRUE(plat::InitVideo(&error)) << error;
    plat::gfx::frame_sink::Enable();
}

void RendererFixture::TearDown() {
    Stop();
    plat::gfx::frame_sink::Disable();
    plat::gfx::test_hooks::Reset();
    plat::QuitVideo();
}

void RendererFixture::SetConfig(std::initializer_list<std::pair<const char*, int>> settings) {
    for (const auto& [path, value] : settings) App().GetConfigStore()->SetInt(path, value);
}

bool RendererFixture::Start() {
    try {
        GetView()->Create();
        app = GetDirect3DApp();
        // Success is exactly 1 here, not S_OK, so the usual SUCCEEDED check would also accept a 0.
        const HRESULT hr = app->Initialize();
        EXPECT_EQ(hr, 1);
        if (hr != 1) return false;
    } catch (const CExecException& e) {
        ADD_FAILURE() << "start-up failed: " << e.GetText();
        return false;
    }
    if (CPelmorView* view = FindView()) view->Show(5 /* SW_SHOW */);
    Pump();
    TakeFrames();
    return true;
}

void RendererFixture::Stop() {
    DeleteDirect3DApp();
    app = nullptr;
    if (CPelmorView* view = FindView()) {
        view->Release();
        DeleteView();
    }
}

void RendererFixture::Pump() {
    plat::Message msg;
    // The limit of 1000 keeps a message that posts another from looping forever.
    for (int i = 0; i < 1000 && plat::PeekMessage(&msg); ++i) plat::DispatchMessage(msg);
}

plat::gfx::DisplayDesc MakeDisplay(int x, int y, int width, int height, std::vector<std::pair<int, int>> modes,
                                   D3DFORMAT format) {
    plat::gfx::DisplayDesc d;
    d.name = "test";
    d.bounds = {x, y, x + width, y + height};
    d.usable = d.bounds;
    d.desktop = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 60, format};
    // The desktop mode is listed first, so the display offers a mode even when none are passed.
    d.modes.push_back(d.desktop);
    for (const auto& [w, h] : modes) d.modes.push_back({static_cast<uint32_t>(w), static_cast<uint32_t>(h), 60, format});
    return d;
}
