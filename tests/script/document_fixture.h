// The game as it starts: a game folder with its script and data archives, the main
// window, the renderer and the input devices, and a document that Init starts with a
// start-up script of the test's own.
#pragma once

#include <map>
#include <string>

#include "core/win_app.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "platform/window.h"
#include "render/direct3d_app.h"
#include "script/game_singletons.h"
#include "tests/script/script_fixture.h"
#include "tests/support/game_file_info.h"
#include "tools/akbtool/akb_writer.h"
#include "tools/arctool/arc_writer.h"
#include "tools/areatool/area_writer.h"

// The message window's files that the game's start-up reads: the bar's two area maps
// (members of the data archive) and a parts sheet of the right size without pixels
// (the only member of the layer archive).
inline std::vector<arctool::Member> MessageWindowAreas() {
    const std::vector<AREA_RECORD> areas{{256, 0, 0, 1280, 225}, {12, 1167, 38, 1211, 82}};
    return {{"MES_O.AREA", areatool::EncodeAreaFile(areas)}, {"MES_C.AREA", areatool::EncodeAreaFile(areas)}};
}

inline std::vector<uint8_t> MessageWindowSheet() {
    akbtool::Picture sheet;
    sheet.width = 1420;
    sheet.height = 870;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
    akbtool::AkbOptions options;
    options.hasRect = true;
    options.rect = RECT{0, 0, 0, 0};
    options.fill = true;
    std::vector<uint8_t> akb;
    std::string error;
    EXPECT_TRUE(akbtool::EncodeAkb(sheet, options, akb, &error)) << error;
    return akb;
}

inline std::vector<uint8_t> MessageWindowLayerArchive() {
    std::vector<uint8_t> archive;
    EXPECT_TRUE(arctool::BuildArchive({{"MESSAGE_P.AKB", MessageWindowSheet()}}, arctool::Packing::Raw, archive, nullptr));
    return archive;
}

class DocumentFixture : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        ReleaseDocument();
        doc = nullptr;
        dir.Write("FileInfo.xml", GameFileInfo(dir.WindowsPath()));
        App().InitPaths();
        std::vector<uint8_t> archive;
        ASSERT_TRUE(arctool::BuildArchive(MessageWindowAreas(), arctool::Packing::Lzss, archive, nullptr));
        dir.Write("data.arc", archive);
        dir.Write("layer.arc", MessageWindowLayerArchive());
        std::vector<uint8_t> empty;
        ASSERT_TRUE(arctool::BuildArchive({}, arctool::Packing::Raw, empty, nullptr));
        dir.Write("movie.arc", empty);
        std::string error;
        ASSERT_TRUE(plat::InitVideo(&error)) << error;
        CPelmorView* view = GetView();
        view->Create();
        ASSERT_EQ(GetDirect3DApp()->Initialize(), 1);
        GetInput()->Create(view->GetHandle());
    }
    void TearDown() override {
        DeleteGameSingletons();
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
