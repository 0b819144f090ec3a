// The application object's loops meeting failures: a message handler that throws inside
// the main loop, and a task that throws on the task thread. Either ends the program with
// its message, through ExitInstance, with the settings saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/app_task.h"
#include "app/exceptions.h"
#include "app/pelmor_app.h"
#include "app/pelmor_view.h"
#include "app/win_hook.h"
#include "app/xml_document.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "platform/window.h"
#include "platform/win_defs.h"
#include "render/direct3d_exception.h"
#include "tests/script/script_fixture.h"
#include "tools/arctool/arc_writer.h"

namespace rec = plat::message_box_recorder;

namespace {

constexpr uint32_t kFailingMessage = WM_USER + 77;

struct ThrowingHook : IWinHook {
    intptr_t OnMessage(HWND, uint32_t message, uintptr_t, intptr_t) override {
        if (message == kFailingMessage) throw tagDirect3DExecException(D3DERR_DEVICELOST);
        return 0;
    }
};

struct ThrowingTask : IAppTask {
    void Run() override {
        ++runs;
        throw CExecException("task failed");
    }
    int runs = 0;
};

// The game started as the program starts it, on a script that runs until stopped.
class MainLoopTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        ReleaseDocument();
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime = runtime ? runtime : "";
        std::filesystem::create_directories(dir.File("run"));
        setenv("XDG_RUNTIME_DIR", dir.File("run").c_str(), 1);
        dir.Write("savedata/savedata_inst.xml", "<?xml?>\n<InstallSetting><InstallPath>" + dir.WindowsPath() +
                                                    "</InstallPath><RunExe>x</RunExe></InstallSetting>\n");
        dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><ScriptArchive><File>" + dir.WindowsPath() +
                                      "script.arc</File></ScriptArchive><DataArchive><File>" + dir.WindowsPath() +
                                      "data.arc</File></DataArchive><MovieArchive><File>" + dir.WindowsPath() +
                                      "movie.arc</File></MovieArchive></GameFile>\n");
        std::vector<uint8_t> data;
        ASSERT_TRUE(arctool::BuildArchive({}, arctool::Packing::Lzss, data, nullptr));
        dir.Write("data.arc", data);
        dir.Write("movie.arc", data);
        PackScripts({{"START.MES", "again:\njmp again\n"}});
        g_App.SetCommandLine("NO_UPDATE");
        g_App.InitPaths();
        std::string error;
        ASSERT_TRUE(plat::InitVideo(&error)) << error;
        ASSERT_EQ(g_App.InitInstance(), 1) << testing::PrintToString(Messages());
        rec::Take();
    }
    void TearDown() override {
        g_App.ExitInstance();
        plat::QuitVideo();
        g_App.SetCommandLine("");
        if (savedRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        ScriptFixture::TearDown();
    }
    // What follows the loop in the program: the exit, then the one write of the settings.
    void EndAsTheProgramDoes() {
        g_App.ExitInstance();
        EXPECT_TRUE(g_App.SaveConfig());
        EXPECT_TRUE(dir.Exists("savedata/savedata.xml"));
    }
    std::string savedRuntime;
};

}  // namespace

TEST_F(MainLoopTest, AHandlerThatThrowsEndsTheLoopWithItsMessage) {
    ThrowingHook hook;
    FindView()->GetHookList().Add(&hook);
    g_App.GetConfigStore()->SetInt("/Config/Music/Volume", 40);
    plat::PostMessage(FindView()->GetHandle(), kFailingMessage, 0, 0);
    EXPECT_EQ(g_App.Run(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{Direct3DErrorText(D3DERR_DEVICELOST)});
    FindView()->GetHookList().Remove(&hook);
    EndAsTheProgramDoes();
    EXPECT_NE(dir.Read("savedata/savedata.xml").find("<Volume>40</Volume>"), std::string::npos);
}

TEST_F(MainLoopTest, ATaskThatThrowsIsReportedOnceAndEndsTheProgram) {
    ThrowingTask task;
    g_App.GetTaskList()->Add(&task);
    g_App.Run();
    // The task thread stopped at the first failure; the main thread said so once.
    EXPECT_EQ(task.runs, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"task failed"});
    EXPECT_FALSE(g_App.IsAlive());
    EXPECT_TRUE(Messages().empty());
    g_App.GetTaskList()->Remove(&task);
    EndAsTheProgramDoes();
    // The failure belonged to the instance that ended: loops run after it (a later
    // instance, a nested script run) are not ended by it.
    EXPECT_TRUE(g_App.IsAlive());
    EXPECT_TRUE(Messages().empty());
}
