// A running renderer for the tests: the game's settings in a temporary folder, SDL's
// video (dummy driver), the main window and the Direct3D application, with every
// presented frame kept in the frame sink.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/displays.h"
#include "platform/gfx/frame_sink.h"
#include "render/direct3d_app.h"
#include "tests/support/temp_dir.h"

class RendererFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings first (they are read at start-up), then the window and the renderer.
    void SetConfig(std::initializer_list<std::pair<const char*, int>> settings);
    // Starts the window and the renderer; false (with a test failure) when they do not.
    bool Start();
    void Stop();

    // The frames presented since the last call.
    std::vector<plat::gfx::frame_sink::Frame> TakeFrames() { return plat::gfx::frame_sink::Take(); }
    // Pumps the main thread's messages until the queue is empty.
    void Pump();

    CDirect3DApp* app = nullptr;
    testing_support::TempDir dir;
};

// A display of the given size at (x, y) offering the modes (all 32-bit, 60 Hz), its
// desktop mode being its size.
plat::gfx::DisplayDesc MakeDisplay(int x, int y, int width, int height,
                                   std::vector<std::pair<int, int>> modes = {},
                                   D3DFORMAT format = D3DFMT_X8R8G8B8);
