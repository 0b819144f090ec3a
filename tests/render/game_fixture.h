// A running game over the renderer: a game folder whose script, data and layer archives
// the test fills (packed with the archive tool's library) beside an empty movie archive,
// the main window with its input devices, and the document started with a start-up
// script that only ends.
//
// Without a task list every play ends at once in its end state; tests that watch the
// frames of a play use the task list, stepped by hand or by a driver thread that stands
// in for the task thread, one 15 ms tick per pass on the test clock.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/app_task.h"
#include "core/win_app.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "platform/clock.h"
#include "platform/input_state.h"
#include "platform/message_box.h"
#include "screens/script_host.h"
#include "script/game_singletons.h"
#include "script/pelmor_doc.h"
#include "tests/render/renderer_fixture.h"
#include "tests/support/game_file_info.h"
#include "tools/arctool/arc_writer.h"
#include "tools/mestool/mes_assembler.h"

class GameFixture : public RendererFixture {
protected:
    void TearDown() override {
        StopDriver();
        plat::ClearKeys();
        App().SetTaskList(nullptr);
        tasks.Clear();
        plat::test_clock::Disable();
        DeleteGameSingletons();
        RendererFixture::TearDown();
    }

    // Packs the archives, starts the renderer and the input devices, and starts the
    // document; the message boxes of the start are dropped.
    void StartGame(const std::vector<arctool::Member>& data, const std::vector<arctool::Member>& layers) {
        dir.Write("FileInfo.xml", GameFileInfo(dir.WindowsPath()));
        App().InitPaths();
        std::vector<uint8_t> start;
        std::string error;
        ASSERT_TRUE(mestool::Assemble("end\n", start, &error)) << error;
        Pack("script.arc", {{"START.MES", start}});
        Pack("data.arc", data);
        Pack("movie.arc", {});
        // The pictures are compressed already.
        Pack("layer.arc", layers, arctool::Packing::Raw);
        ASSERT_TRUE(Start());
        GetInput()->Create(GetView()->GetHandle());
        RegisterScriptHost();
        doc = GetDocument();
        doc->Init();
        plat::message_box_recorder::Take();
    }
    void Pack(const std::string& file, const std::vector<arctool::Member>& members,
              arctool::Packing packing = arctool::Packing::Lzss) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(arctool::BuildArchive(members, packing, bytes, nullptr));
        dir.Write(file, bytes);
    }
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : plat::message_box_recorder::Take()) texts.push_back(box.text);
        return texts;
    }

    // Animations join this task list from now on.
    void UseTaskList() {
        plat::test_clock::Enable(100000);
        App().SetTaskList(&tasks);
    }
    // Runs the task list on a thread of its own until stopped; `after` runs after each
    // pass on that thread, holding the list's lock, so that no sprite of a playing set
    // is taken out and deleted under it.
    void StartDriver(std::function<void()> after = {}) {
        if (App().GetTaskList() != &tasks) UseTaskList();
        stop = false;
        driver = std::thread([this, after] {
            while (!stop) {
                plat::test_clock::Advance(16);
                tasks.Run();
                if (after) {
                    CCriticalSectionLock lock(tasks.Lock());
                    after();
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    void StopDriver() {
        stop = true;
        if (driver.joinable()) driver.join();
    }

    CPelmorDoc* doc = nullptr;
    CAppTask tasks;
    std::thread driver;
    std::atomic<bool> stop{false};
};
