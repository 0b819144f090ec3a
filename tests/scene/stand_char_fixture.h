// A running game for the standing characters: the renderer, a document started over a
// layer archive of character pictures on 2048-wide canvases (made with the picture and
// archive tools' libraries), the scratch sprite layer 5 and the document's manager.
//
// Without a task list every play ends at once in its end state; tests that watch frames
// set one and step it by hand, or run a driver thread that stands in for the task thread.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_task.h"
#include "app/input.h"
#include "app/pelmor_app.h"
#include "app/pelmor_view.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "render/sprite_texture.h"
#include "scene/stand_char_manager.h"
#include "script/pelmor_doc.h"
#include "tests/render/akb_test_util.h"
#include "tests/render/renderer_fixture.h"
#include "tools/arctool/arc_writer.h"
#include "tools/mestool/mes_assembler.h"

namespace stand_char_test {

// A picture on a 2048-wide canvas of that height whose stored rectangle is filled with
// one colour; the rest is filled transparent.
struct CharPicture {
    std::string name;
    int height;
    RECT rect;
    uint32_t colour;
};

inline const std::vector<CharPicture>& Pictures() {
    static const std::vector<CharPicture> pictures = {
        {"A_ONE.AKB", 400, {1000, 40, 1100, 360}, 0xFFC00000u},
        {"A_TWO.AKB", 400, {980, 20, 1120, 380}, 0xFF0000C0u},
        {"A_TALL.AKB", 600, {990, 300, 1060, 560}, 0xFF804000u},
        {"B_ONE.AKB", 400, {1000, 40, 1100, 360}, 0xFF00C000u},
        {"C_ONE.AKB", 400, {1000, 40, 1100, 360}, 0xFFC0C000u},
        {"X_ONE.AKB", 400, {1000, 40, 1100, 360}, 0xFF404040u},
        {"A_FACE1.AKB", 120, {1020, 60, 1080, 100}, 0xFFFFFF00u},
        {"A_FACE2.AKB", 120, {1030, 50, 1070, 110}, 0xFF00FFFFu},
        {"A_EXTRA.AKB", 400, {1040, 70, 1060, 90}, 0xFFFF00FFu},
    };
    return pictures;
}

inline std::vector<uint8_t> EncodeCharPicture(const CharPicture& p) {
    akbtool::Picture picture;
    picture.width = 2048;
    picture.height = p.height;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    for (int y = p.rect.top; y < p.rect.bottom; ++y)
        for (int x = p.rect.left; x < p.rect.right; ++x) picture.At(x, y) = p.colour;
    akbtool::AkbOptions options;
    options.hasRect = true;
    options.rect = p.rect;
    options.fill = true;
    options.fillColor = 0;
    return akb_test::Encode(picture, options);
}

// Pixel (x, y) of a layer, locked while it is read.
inline uint32_t Pixel(ILayer* layer, int x, int y) {
    layer->Lock();
    const uint32_t value = akb_test::LayerPixel(*layer, x, y);
    layer->Unlock();
    return value;
}

class StandCharFixture : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><ScriptArchive><File>" + dir.WindowsPath() +
                                      "script.arc</File></ScriptArchive><DataArchive><File>" + dir.WindowsPath() +
                                      "data.arc</File></DataArchive><LayerArchive><File>" + dir.WindowsPath() +
                                      "layer.arc</File></LayerArchive></GameFile>\n");
        g_App.InitPaths();
        Pack("script.arc", {{"START.MES", Assemble("end\n")}});
        Pack("data.arc", {});
        std::vector<arctool::Member> members;
        for (const CharPicture& p : Pictures()) members.push_back({p.name, EncodeCharPicture(p)});
        for (const auto& [name, bytes] : extraPictures) members.push_back({name, bytes});
        Pack("layer.arc", members, arctool::Packing::Raw);
        ASSERT_TRUE(Start());
        GetInput()->Create(GetView()->GetHandle());
        doc = GetDocument();
        doc->Init();
        auto* scratch = new CSpriteTexture;
        scratch->Create(0, 0, 2048, 600, -1);
        doc->AddSpriteLayer(5, scratch);
        chars = static_cast<CStandCharManager*>(GetStandCharManager());
        ASSERT_NE(chars, nullptr);
        plat::message_box_recorder::Take();
    }
    void TearDown() override {
        StopDriver();
        g_App.SetTaskList(nullptr);
        tasks.Clear();
        plat::test_clock::Disable();
        CPelmorApp::DeleteSingletons();
        RendererFixture::TearDown();
    }

    static std::vector<uint8_t> Assemble(const std::string& source) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(mestool::Assemble(source, bytes, &error)) << error;
        return bytes;
    }
    void Pack(const std::string& file, const std::vector<arctool::Member>& members,
              arctool::Packing packing = arctool::Packing::Lzss) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(arctool::BuildArchive(members, packing, bytes, nullptr));
        dir.Write(file, bytes);
    }

    // A task list that the test steps by hand (ticks of the shared set) or through the
    // driver; the test clock makes every pass of the driver due.
    void UseTaskList() {
        plat::test_clock::Enable(100000);
        g_App.SetTaskList(&tasks);
    }
    // Runs the task list once per 16 ms of test clock on a thread of its own until
    // stopped; `after` runs after each pass on that thread, holding the list's lock, so
    // the sprites of a set are not deleted under it.
    void StartDriver(std::function<void()> after = {}) {
        UseTaskList();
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

    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : plat::message_box_recorder::Take()) texts.push_back(box.text);
        return texts;
    }
    CSpriteTexture* Body(int position) {
        CStandChar* c = chars->Find(position);
        return c ? c->GetBody() : nullptr;
    }

    // Pictures a test adds to the archive before SetUp.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> extraPictures;
    CPelmorDoc* doc = nullptr;
    CStandCharManager* chars = nullptr;
    CAppTask tasks;
    std::thread driver;
    std::atomic<bool> stop{false};
};

}  // namespace stand_char_test
