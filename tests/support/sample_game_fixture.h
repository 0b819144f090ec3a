// The sample game as a player starts it, headless, from its story (sample_game_start.h):
// a private copy of its data (the game's folder is never written) as the working folder,
// the program's paths, the sound device mixed by hand, the main window, the renderer and
// the input devices. Tests skip when the sample game is not built.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/win_app.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "platform/audio/audio_device.h"
#include "platform/gfx/frame_sink.h"
#include "platform/message_box.h"
#include "platform/win_defs.h"
#include "platform/window.h"
#include "render/direct3d_app.h"
#include "screens/script_host.h"
#include "script/game_singletons.h"
#include "tests/support/sample_game_start.h"
#include "tests/support/temp_dir.h"

class SampleGameFixture : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const char* build = std::getenv("VESS_BINARY_DIR");
        fs::path game = fs::path(build ? build : ".") / "game";
        if (!fs::exists(game / "FileInfo.xml")) GTEST_SKIP() << "the sample game is not built";
        fs::copy_file(game / "FileInfo.xml", dir.File("FileInfo.xml"));
        for (const auto& entry : fs::directory_iterator(game))
            if (entry.path().extension() == ".arc") fs::copy_file(entry.path(), dir.File(entry.path().filename().string()));
        fs::create_directories(dir.File("savedata"));
        testing_support::StartAtStory(dir);
        // The game names its archives from its own folder, as it runs there.
        previousDir = fs::current_path();
        fs::current_path(dir.Path());
        App().SetProgramPath(dir.WindowsPath() + "vessrane");
        App().InitPaths();
        plat::message_box_recorder::Take();
        plat::audio::manual_mixing::Enable();
        std::string error;
        ASSERT_TRUE(plat::InitVideo(&error)) << error;
        started = true;
        CPelmorView* view = GetView();
        view->Create();
        ASSERT_EQ(GetDirect3DApp()->Initialize(), 1);
        GetInput()->Create(view->GetHandle());
        // The document the test starts builds the hub and the presentations, as the
        // application object's start-up has it.
        RegisterScriptHost();
    }
    void TearDown() override {
        if (!previousDir.empty()) std::filesystem::current_path(previousDir);
        if (!started) return;
        DeleteGameSingletons();
        plat::QuitVideo();
        plat::audio::manual_mixing::Disable();
        plat::message_box_recorder::Take();
    }

    testing_support::TempDir dir;
    bool started = false;
    std::filesystem::path previousDir;
};

// The sample game shown, its presented frames collected, and its sound device mixed by
// hand on a thread of its own, a period every millisecond, while the test's thread runs
// the game.
class SampleGameMixingFixture : public SampleGameFixture {
protected:
    void SetUp() override {
        SampleGameFixture::SetUp();
        if (!started) return;
        plat::gfx::frame_sink::Enable();
        FindView()->Show(SW_SHOW);
    }
    void TearDown() override {
        StopMixing();
        plat::gfx::frame_sink::Disable();
        SampleGameFixture::TearDown();
    }

    // Each period mixed (interleaved stereo), on the mixing thread.
    virtual void Mixed(const std::vector<int16_t>& period) = 0;

    void StartMixing() {
        mixer = std::thread([this] {
            std::vector<int16_t> period(735 * 2);
            while (!stop) {
                plat::audio::manual_mixing::Mix(period.data(), 735);
                Mixed(period);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void StopMixing() {
        stop = true;
        if (mixer.joinable()) mixer.join();
    }

    std::thread mixer;
    std::atomic<bool> stop{false};
};
