// The game as it starts: a game folder with its script and data archives, the main
// window, the renderer and the input devices, and a document that Init starts with a
// start-up script of the test's own.
#pragma once

#include <map>
#include <string>

#include "app/input.h"
#include "app/pelmor_app.h"
#include "app/pelmor_view.h"
#include "platform/window.h"
#include "render/direct3d_app.h"
#include "tests/script/script_fixture.h"
#include "tools/arctool/arc_writer.h"

class DocumentFixture : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        ReleaseDocument();
        doc = nullptr;
        dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><ScriptArchive><File>" + dir.WindowsPath() +
                                      "script.arc</File></ScriptArchive><DataArchive><File>" + dir.WindowsPath() +
                                      "data.arc</File></DataArchive><MovieArchive><File>" + dir.WindowsPath() +
                                      "movie.arc</File></MovieArchive></GameFile>\n");
        g_App.InitPaths();
        std::vector<uint8_t> archive;
        ASSERT_TRUE(arctool::BuildArchive({}, arctool::Packing::Lzss, archive, nullptr));
        dir.Write("data.arc", archive);
        dir.Write("movie.arc", archive);
        std::string error;
        ASSERT_TRUE(plat::InitVideo(&error)) << error;
        CPelmorView* view = GetView();
        view->Create();
        ASSERT_EQ(GetDirect3DApp()->Initialize(), 1);
        GetInput()->Create(view->GetHandle());
    }
    void TearDown() override {
        CPelmorApp::DeleteSingletons();
        plat::QuitVideo();
        ScriptFixture::TearDown();
    }

    // Starts the game with this start-up script (and the other scripts of the archive).
    void StartGame(const std::string& start, std::map<std::string, std::string> others = {}) {
        others["START.MES"] = start;
        PackScripts(others);
        doc = GetDocument();
        doc->Init();
    }
    // Steps until the game ends; the steps taken, or -1 when it still runs.
    int StepToEnd(int maxSteps = 10000) {
        for (int i = 1; i <= maxSteps; ++i)
            if (doc->Step() == 0) return i;
        return -1;
    }
};
