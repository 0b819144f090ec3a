#include "tests/scene/effect_fixture.h"

#include <chrono>

#include "app/input.h"
#include "app/pelmor_app.h"
#include "app/pelmor_view.h"
#include "platform/clock.h"
#include "platform/input_state.h"
#include "platform/message_box.h"
#include "render/render_lock.h"
#include "render/sprite_texture.h"
#include "scene/effect_random.h"
#include "tests/render/akb_test_util.h"
#include "tools/arctool/arc_writer.h"
#include "tools/mestool/mes_assembler.h"

namespace effect_test {

uint32_t ScreenPixel(int x, int y) {
    return static_cast<uint32_t>((x + 2 * y) & 0xFF) << 24 | static_cast<uint32_t>(x & 0xFF) << 16 |
           static_cast<uint32_t>(y & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
}

uint32_t BackgroundPixel(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((x * 3) & 0xFF) << 16 | static_cast<uint32_t>((y * 5) & 0xFF) << 8 |
           static_cast<uint32_t>((x + y) & 0xFF);
}

uint32_t PicturePixel(int index, int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((index * 40 + 7) & 0xFF) << 16 | static_cast<uint32_t>(x & 0xFF) << 8 |
           static_cast<uint32_t>(y & 0xFF);
}

uint32_t MaskPixel(int x, int y) { return static_cast<uint32_t>(x * 255 / (W - 1)) << 24 | 0x00808080u | (y & 1); }

uint32_t PixelOf(ILayer* layer, int x, int y) {
    CCriticalSectionLock drawing(&RenderLock);
    layer->Lock();
    const uint32_t pixel = akb_test::LayerPixel(*layer, x, y);
    layer->Unlock();
    return pixel;
}

Pixels Snapshot(ILayer* layer) {
    Pixels pixels;
    pixels.reserve(static_cast<size_t>(W) * H);
    CCriticalSectionLock drawing(&RenderLock);
    layer->Lock();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) pixels.push_back(akb_test::LayerPixel(*layer, x, y));
    layer->Unlock();
    return pixels;
}

std::string FirstDifference(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "(" + std::to_string(i % W) + ", " + std::to_string(i / W) + "): " + std::to_string(a[i]) +
                   " != " + std::to_string(b[i]);
    return "";
}

}  // namespace effect_test

using namespace effect_test;

namespace {

akbtool::Picture Paint(int width, int height, const std::function<uint32_t(int, int)>& colour) {
    akbtool::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.At(x, y) = colour(x, y);
    return picture;
}

std::vector<uint8_t> Akb(int width, int height, const std::function<uint32_t(int, int)>& colour) {
    return akb_test::Encode(Paint(width, height, colour));
}

// A rule mask of the screen; the number shapes it so that each differs.
std::vector<uint8_t> Rule(int number) {
    std::vector<uint8_t> rule(static_cast<size_t>(W) * H);
    for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint8_t>((i % W + number * (i / W)) % 256);
    return rule;
}

void Pack(testing_support::TempDir& dir, const std::string& file, const std::vector<arctool::Member>& members) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(arctool::BuildArchive(members, arctool::Packing::Raw, bytes, nullptr));
    dir.Write(file, bytes);
}

}  // namespace

void EffectFixture::SetUp() {
    RendererFixture::SetUp();
    const std::string at = dir.WindowsPath();
    dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><ScriptArchive><File>" + at +
                                  "script.arc</File></ScriptArchive><DataArchive><File>" + at +
                                  "data.arc</File><Encode>0</Encode></DataArchive><LayerArchive><File>" + at +
                                  "layer.arc</File></LayerArchive></GameFile>\n");
    g_App.InitPaths();
    std::vector<uint8_t> start;
    std::string error;
    ASSERT_TRUE(mestool::Assemble("end\n", start, &error)) << error;
    std::vector<uint8_t> script;
    ASSERT_TRUE(arctool::BuildArchive({{"START.MES", start}}, arctool::Packing::Lzss, script, nullptr));
    dir.Write("script.arc", script);
    Pack(dir, "data.arc",
         {{"18.BIN", Rule(18)}, {"61.BIN", Rule(61)}, {"302.BIN", Rule(302)}, {"303.BIN", Rule(303)},
          {"304.BIN", Rule(304)}});
    std::vector<arctool::Member> pictures = {
        {"BG.AKB", Akb(W, H, BackgroundPixel)},
        {"EFF00.AKB", Akb(W + 48, H, [](int x, int) { return static_cast<uint32_t>(x % 256) << 24 | 0x123456u; })},
        {"EFF01.AKB", Akb(256, 128, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x ^ y); })},
        {"EFF02.AKB", Akb(96, 80, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x << 8 | y); })},
        {"EFF03.AKB", Akb(512, 512, [](int x, int y) { return 0xC0000000u | static_cast<uint32_t>(x + y); })},
        {"EFF04.AKB", Akb(W, H, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x << 8 | (y & 0xFF)); })},
        {"EFF05.AKB", Akb(W, H, MaskPixel)},
        {"EV50_04.AKB", Akb(W, H, [](int x, int y) { return PicturePixel(50, x, y); })},
        {"WAIT.AKB", Akb(540, 108, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x / 108 * 40) << 16 | static_cast<uint32_t>(y); })},
        // The first of the random backgrounds and event pictures; the others are missing.
        {"BG01_06.AKB", Akb(W, H, [](int x, int y) { return PicturePixel(1, x, y); })},
        {"EV02_01.AKB", Akb(W, H, [](int x, int y) { return PicturePixel(2, x, y); })},
    };
    for (int k = 1; k <= 4; ++k)
        pictures.push_back({"EV67_0" + std::to_string(k) + ".AKB", Akb(W, H, [k](int x, int y) {
                                return PicturePixel(67 + k, x, y);
                            })});
    Pack(dir, "layer.arc", pictures);
    ASSERT_TRUE(Start());
    GetInput()->Create(GetView()->GetHandle());
    doc = GetDocument();
    doc->Init();
    for (int32_t number : {kScreenLayer, kBackgroundLayer, kPictureCacheLayer, kStagingLayer}) AddLayer(number);
    Fill(Layer(kScreenLayer), ScreenPixel);
    Layer(kScreenLayer)->SetVisible(1);
    ScreenPictures = {};
    Messages();
}

void EffectFixture::TearDown() {
    StopDriver();
    plat::ClearKeys();
    g_App.SetTaskList(nullptr);
    plat::test_clock::Disable();
    SetEffectSeedSource({});
    SetEffectDrawSource({});
    ScreenPictures = {};
    CPelmorApp::DeleteSingletons();
    RendererFixture::TearDown();
}

CSpriteLayer* EffectFixture::AddLayer(int32_t number) {
    auto* sprite = new CSpriteTexture;
    sprite->Create(0, 0, W, H, -1);
    doc->AddSpriteLayer(number, sprite);
    return sprite;
}

void EffectFixture::Fill(ILayer* layer, const std::function<uint32_t(int, int)>& colour) {
    CCriticalSectionLock drawing(&RenderLock);
    layer->Lock();
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(layer->GetBits() + layer->GetPixelOffset(0, y));
        for (int x = 0; x < W; ++x) row[x] = colour(x, y);
    }
    layer->Unlock();
}

std::vector<std::string> EffectFixture::Messages() {
    std::vector<std::string> texts;
    for (const auto& box : plat::message_box_recorder::Take()) texts.push_back(box.text);
    return texts;
}

void EffectFixture::UseTaskList() {
    plat::test_clock::Enable(100000);
    g_App.SetTaskList(&tasks);
}

void EffectFixture::StartDriver(std::function<void(int)> after) {
    m_Stop = false;
    m_Driver = std::thread([this, after] {
        for (int pass = 1; !m_Stop; ++pass) {
            plat::test_clock::Advance(16);
            // Under the list's lock, so that no animation leaves the list between the
            // pass and what the test looks at after it.
            CCriticalSectionLock listed(tasks.Lock());
            tasks.Run();
            if (after) after(pass);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
}

void EffectFixture::StopDriver() {
    m_Stop = true;
    if (m_Driver.joinable()) m_Driver.join();
}
