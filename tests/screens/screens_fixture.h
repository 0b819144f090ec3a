// The system screens over a started game: the game's data and layer archives hold the
// members a test gives, made from the sample game's own recipes (coded pictures, whose
// every part and state has a colour of its own, and area texts).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "frame/win_hook.h"
#include "frame/window.h"
#include "platform/file.h"
#include "platform/input_state.h"
#include "render/layer.h"
#include "scene/area_map.h"
#include "tests/script/document_fixture.h"
#include "tools/akbtool/akb_writer.h"
#include "tools/akbtool/paint.h"
#include "tools/akbtool/png_io.h"
#include "tools/areatool/area_writer.h"

// Steps run by the main thread's message pumps, one step a pump, inside whatever modal
// loop pumps (a dialog, a page, a wait): a paint kept pending ends every pump with one
// paint, at which the next step runs. A loop still running long after the last step is
// a failure, and is cancelled with Escape.
class PumpScript : public IWinHook {
public:
    PumpScript(HWND hwnd, std::vector<std::function<void()>> steps) : m_Hwnd(hwnd), m_Steps(std::move(steps)) {
        CWindow::HookListOf(hwnd)->Add(this);
        plat::InvalidateWindow(hwnd);
    }
    ~PumpScript() override {
        if (CWinHookList* hooks = CWindow::HookListOf(m_Hwnd)) hooks->Remove(this);
    }
    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t, intptr_t) override {
        if (message != WM_PAINT || hwnd != m_Hwnd) return 0;
        if (m_Next < m_Steps.size()) {
            m_Steps[m_Next++]();
        } else if (++m_Idle > 2000) {
            if (m_Idle == 2001) ADD_FAILURE() << "a loop still runs after the last step";
            plat::SendMessage(hwnd, m_Idle % 2 ? WM_KEYDOWN : WM_KEYUP, VK_ESCAPE, 0);
        }
        plat::InvalidateWindow(hwnd);
        return 0;
    }
    size_t StepsRun() const { return m_Next; }

private:
    HWND m_Hwnd;
    std::vector<std::function<void()>> m_Steps;
    size_t m_Next = 0;
    int m_Idle = 0;
};

// A screen whose passes follow a script: before pass n step n runs, then the screen's own
// update. One still running `Grace` passes after the last step is ended with a failure.
template <typename Screen, size_t Grace = 20>
class Driven : public Screen {
public:
    std::vector<std::function<void()>> steps;
    size_t pass = 0;
    void Update() override {
        if (pass < steps.size()) {
            steps[pass]();
        } else if (pass > steps.size() + Grace) {
            ADD_FAILURE() << "the screen did not end";
            this->m_Running = 0;
        }
        ++pass;
        if (this->m_Running) Screen::Update();
    }
};

class ScreensFixture : public DocumentFixture {
protected:
    void TearDown() override {
        plat::ClearKeys();
        plat::ReleaseCapture();
        DocumentFixture::TearDown();
    }

    // A file of the sample game's sources, as text.
    static std::string SampleText(const std::string& path) {
        std::vector<uint8_t> bytes;
        int error = 0;
        EXPECT_TRUE(plat::ReadWholeFile(std::string(VESS_SAMPLE_DIR) + "/" + path, bytes, &error)) << path;
        return std::string(bytes.begin(), bytes.end());
    }
    // The sample's coded picture NAME (pictures/coded/NAME.txt) as an AKB member, with its
    // labels (pictures/labels/NAME.png) laid over it as the sample build lays them.
    static arctool::Member CodedPicture(const std::string& name, const std::string& member) {
        int width = 0, height = 0;
        std::vector<akbtool::PaintRect> rects;
        std::string error;
        EXPECT_TRUE(akbtool::ParsePaintRecipe(SampleText("pictures/coded/" + name + ".txt"), &width, &height, &rects,
                                              &error))
            << error;
        akbtool::Picture picture = akbtool::PaintRects(width, height, rects);
        const std::string labels = std::string(VESS_SAMPLE_DIR) + "/pictures/labels/" + name + ".png";
        if (std::filesystem::exists(labels)) {
            akbtool::Picture over;
            EXPECT_TRUE(akbtool::ReadPngFile(labels, over, &error)) << error;
            EXPECT_TRUE(akbtool::LayOver(picture, over, &error)) << error;
        }
        return Picture(member, picture);
    }
    static arctool::Member Picture(const std::string& member, const akbtool::Picture& picture) {
        std::vector<uint8_t> akb;
        std::string error;
        EXPECT_TRUE(akbtool::EncodeAkb(picture, akbtool::AkbOptions{}, akb, &error)) << error;
        return {member, akb};
    }
    // The sample's area text NAME (areas/NAME.txt) as an area member.
    static arctool::Member SampleAreas(const std::string& name, const std::string& member) {
        std::vector<AREA_RECORD> records;
        std::string error;
        EXPECT_TRUE(areatool::ParseAreaText(SampleText("areas/" + name + ".txt"), records, &error)) << error;
        return {member, areatool::EncodeAreaFile(records)};
    }

    // Starts the game over these data and layer archives (and scripts besides its
    // start-up script, which runs for ever), its window active.
    void StartWith(const std::vector<arctool::Member>& data, const std::vector<arctool::Member>& layers,
                   std::map<std::string, std::string> scripts = {}) {
        // The game's data-version file as the base fixture wrote it, with a layer archive.
        std::string info = dir.Read("FileInfo.xml");
        if (info.find("<LayerArchive>") == std::string::npos)
            info.insert(info.find("</GameFile>"),
                        "<LayerArchive><File>" + dir.WindowsPath() + "layer.arc</File></LayerArchive>");
        dir.Write("FileInfo.xml", info);
        App().InitPaths();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(arctool::BuildArchive(data, arctool::Packing::Lzss, bytes, nullptr));
        dir.Write("data.arc", bytes);
        ASSERT_TRUE(arctool::BuildArchive(layers, arctool::Packing::Raw, bytes, nullptr));
        dir.Write("layer.arc", bytes);
        StartGame("loop:\njmp loop\n", std::move(scripts));
        hwnd = GetView()->GetHandle();
        Send(WM_ACTIVATE, WA_ACTIVE);
    }

    intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
        return plat::SendMessage(hwnd, message, wParam, lParam);
    }
    // A key pressed now and let go at the next pump.
    void Press(unsigned vk) {
        Send(WM_KEYDOWN, vk);
        plat::PostMessage(hwnd, WM_KEYUP, vk, 0);
    }
    // A click of the button where the pointer stands, let go at the next pump.
    void Click(uint32_t down = WM_LBUTTONDOWN, uint32_t up = WM_LBUTTONUP) {
        Send(down);
        plat::PostMessage(hwnd, up, 0, 0);
    }

    // The pointer onto a point of the game's screen.
    void PointAt(int x, int y) {
        const plat::Point client = GameToClient(x, y);
        const plat::Point screen = hwnd->ClientToScreen(client);
        plat::SetCursorPos(screen.x, screen.y);
    }

    // Pixel (x, y) of a layer, 0xAARRGGBB.
    static uint32_t PixelAt(ILayer* layer, int x, int y) {
        layer->Lock();
        uint32_t pixel = 0;
        std::memcpy(&pixel, layer->GetBits() + layer->GetPixelOffset(x, y), 4);
        layer->Unlock();
        return pixel;
    }

    HWND hwnd = nullptr;
};
