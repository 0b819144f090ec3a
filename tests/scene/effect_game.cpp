/*
 * Builds a small game on disk and starts it, so that effects run against pictures with known
 * pixels. The colour functions serve both as the recipes for the layer archive and as what a test
 * can compare the screen with. Start writes the folder and its archives first, then brings up the
 * video, the view, the renderer, the input and the document, and last adds the full-screen layers.
 * Any failure ends Start early with false, and Stop takes down whatever had been started.
 */
#include "tests/scene/effect_game.h"

#include <functional>

#include "core/exceptions.h"
#include "core/win_app.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "platform/gfx/frame_sink.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "render/direct3d_app.h"
#include "render/render_lock.h"
#include "render/sprite_texture.h"
#include "screens/script_host.h"
#include "script/game_singletons.h"
#include "tests/render/akb_test_util.h"
#include "tools/akbtool/akb_writer.h"
#include "tools/arctool/arc_writer.h"
#include "tools/mestool/mes_assembler.h"

namespace effect_test {

// Each channel is cut to its low byte, so the pattern repeats instead of spilling into the next
// channel. Pixel (10, 20) has alpha 50, red 10, green 20 and blue 10 ^ 20 = 30, which gives
// 0x320A141E.
uint32_t ScreenPixel(int x, int y) {
    return static_cast<uint32_t>((x + 2 * y) & 0xFF) << 24 | static_cast<uint32_t>(x & 0xFF) << 16 |
           static_cast<uint32_t>(y & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
}

// Opaque everywhere. Pixel (100, 20) has red 300 & 0xFF = 44, green 100 and blue 120, which gives
// 0xFF2C6478.
uint32_t BackgroundPixel(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((x * 3) & 0xFF) << 16 | static_cast<uint32_t>((y * 5) & 0xFF) << 8 |
           static_cast<uint32_t>((x + y) & 0xFF);
}

// Red tells the picture and green and blue the position, each modulo 256. Index 1 gives red 47 and
// index 50 gives 2007 & 0xFF = 215; indices 32 apart share a red, so a new picture needs an index
// that does not clash.
uint32_t PicturePixel(int index, int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((index * 40 + 7) & 0xFF) << 16 | static_cast<uint32_t>(x & 0xFF) << 8 |
           static_cast<uint32_t>(y & 0xFF);
}

// The division rounds down, so alpha is 0 in the first column and reaches 255 only in the last.
// The lowest bit of blue tells odd rows (0x81) from even ones (0x80).
uint32_t MaskPixel(int x, int y) { return static_cast<uint32_t>(x * 255 / (W - 1)) << 24 | 0x00808080u | (y & 1); }

namespace {

bool Akb(int width, int height, const std::function<uint32_t(int, int)>& colour, std::vector<uint8_t>& out,
         std::string* error) {
    return akbtool::EncodeAkb(akb_test::Paint(width, height, colour), {}, out, error);
}

// A rule mask of the screen; the number shapes it so that each differs.
std::vector<uint8_t> Rule(int number) {
    std::vector<uint8_t> rule(static_cast<size_t>(W) * H);
    // i % W is the column and i / W the row, so each row is the one above shifted by the number.
    // The second row of mask 18 starts at 18, that of mask 302 at 302 % 256 = 46.
    for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint8_t>((i % W + number * (i / W)) % 256);
    return rule;
}

struct PictureRecipe {
    const char* name;
    int width, height;
    std::function<uint32_t(int, int)> colour;
};

std::vector<PictureRecipe> Recipes() {
    // Where x is shifted by 8 in a picture wider than 256, its high bits run on into red, so the
    // column stays readable beyond 255. WAIT.AKB is five cells of 108 pixels, with red 0, 40, 80,
    // 120 and 160 from left to right.
    std::vector<PictureRecipe> recipes = {
        {"BG.AKB", W, H, BackgroundPixel},
        {"EFF00.AKB", W + 48, H, [](int x, int) { return static_cast<uint32_t>(x % 256) << 24 | 0x123456u; }},
        {"EFF01.AKB", 256, 128, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x ^ y); }},
        {"EFF02.AKB", 96, 80, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x << 8 | y); }},
        {"EFF03.AKB", 512, 512, [](int x, int y) { return 0xC0000000u | static_cast<uint32_t>(x + y); }},
        {"EFF04.AKB", W, H, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x << 8 | (y & 0xFF)); }},
        {"EFF05.AKB", W, H, MaskPixel},
        {"EV50_04.AKB", W, H, [](int x, int y) { return PicturePixel(50, x, y); }},
        {"WAIT.AKB", 540, 108,
         [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x / 108 * 40) << 16 | static_cast<uint32_t>(y); }},
        // The first of the random backgrounds and event pictures; the others are missing.
        {"BG01_06.AKB", W, H, [](int x, int y) { return PicturePixel(1, x, y); }},
        {"EV02_01.AKB", W, H, [](int x, int y) { return PicturePixel(2, x, y); }},
        {"EV67_01.AKB", W, H, [](int x, int y) { return PicturePixel(68, x, y); }},
        {"EV67_02.AKB", W, H, [](int x, int y) { return PicturePixel(69, x, y); }},
        {"EV67_03.AKB", W, H, [](int x, int y) { return PicturePixel(70, x, y); }},
        {"EV67_04.AKB", W, H, [](int x, int y) { return PicturePixel(71, x, y); }},
    };
    return recipes;
}

bool Pack(testing_support::TempDir& dir, const std::string& file, const std::vector<arctool::Member>& members,
          arctool::Packing packing, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!arctool::BuildArchive(members, packing, bytes, error)) return false;
    dir.Write(file, bytes);
    return true;
}

}  // namespace

// Extra pictures and data members must be filled in before this call, as the archives are written
// once, here.
bool EffectGame::Start(std::string* error) {
    // File names are appended to this path directly, so it has to end in a separator.
    const std::string at = dir.WindowsPath();
    dir.Write("savedata/keep", "");
    dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><ScriptArchive><File>" + at +
                                  "script.arc</File></ScriptArchive><DataArchive><File>" + at +
                                  "data.arc</File><Encode>0</Encode></DataArchive><LayerArchive><File>" + at +
                                  "layer.arc</File></LayerArchive><MovieArchive><File>" + at +
                                  "movie.arc</File></MovieArchive></GameFile>\n");
    App().SetProgramPath(at + "vessrane");
    App().InitPaths();
    std::vector<uint8_t> start;
    if (!mestool::Assemble("end\n", start, error)) return false;
    if (!Pack(dir, "script.arc", {{"START.MES", start}}, arctool::Packing::Lzss, error)) return false;
    if (!Pack(dir, "movie.arc", {}, arctool::Packing::Raw, error)) return false;
    std::vector<arctool::Member> data = {{"18.BIN", Rule(18)},   {"61.BIN", Rule(61)},   {"302.BIN", Rule(302)},
                                         {"303.BIN", Rule(303)}, {"304.BIN", Rule(304)}};
    data.insert(data.end(), extraData.begin(), extraData.end());
    if (!Pack(dir, "data.arc", data, arctool::Packing::Raw, error)) return false;
    std::vector<arctool::Member> pictures;
    for (const PictureRecipe& recipe : Recipes()) {
        std::vector<uint8_t> bytes;
        if (!Akb(recipe.width, recipe.height, recipe.colour, bytes, error)) return false;
        pictures.push_back({recipe.name, std::move(bytes)});
    }
    pictures.insert(pictures.end(), extraPictures.begin(), extraPictures.end());
    if (!Pack(dir, "layer.arc", pictures, arctool::Packing::Raw, error)) return false;

    if (!plat::InitVideo(error)) return false;
    // Set at once rather than at the end, so that Stop also closes the video when a later step
    // fails.
    m_VideoStarted = true;
    plat::gfx::frame_sink::Enable();
    // Only a CExecException becomes a false return with its text; other exceptions reach the
    // caller.
    try {
        CPelmorView* view = GetView();
        view->Create();
        if (GetDirect3DApp()->Initialize() != 1) {
            *error = "the renderer did not start";
            return false;
        }
        view->Show(5 /* SW_SHOW */);
        GetInput()->Create(view->GetHandle());
        RegisterScriptHost();
        doc = GetDocument();
        doc->Init();
    } catch (const CExecException& e) {
        *error = e.GetText();
        return false;
    }
    for (int32_t number : {kScreenLayer, kBackgroundLayer, kPictureCacheLayer, kStagingLayer}) {
        auto* sprite = new CSpriteTexture;
        sprite->Create(0, 0, W, H, -1);
        doc->AddSpriteLayer(number, sprite);
    }
    CSpriteLayer* screen = doc->FindSpriteLayer(kScreenLayer);
    screen->Lock();
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(screen->GetBits() + screen->GetPixelOffset(0, y));
        for (int x = 0; x < W; ++x) row[x] = ScreenPixel(x, y);
    }
    screen->Unlock();
    screen->SetVisible(1);
    // Drops the message boxes recorded during the start, so that a test sees just its own.
    plat::message_box_recorder::Take();
    return true;
}

// Runs again from the destructor after an explicit call; the flag keeps the video from being
// closed twice. The video goes last because the window and the renderer were created on it.
void EffectGame::Stop() {
    doc = nullptr;
    DeleteGameSingletons();
    if (m_VideoStarted) {
        plat::gfx::frame_sink::Disable();
        plat::QuitVideo();
        m_VideoStarted = false;
    }
}

}  // namespace effect_test
