#include "tests/bench/bench_game.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/gfx/frame_sink.h"
#include "platform/message_box.h"
#include "platform/sync.h"
#include "tools/akbtool/akb_writer.h"
#include "tools/akbtool/paint.h"
#include "tools/areatool/area_writer.h"

namespace {

using effect_test::H;
using effect_test::W;

// A painted event picture: gradients and shapes, with film grain.
std::vector<uint8_t> PaintedPicture() {
    std::mt19937 grain(9);
    akbtool::Picture p;
    p.width = W;
    p.height = H;
    p.pixels.resize(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int shade = static_cast<int>(40 * std::sin(x / 90.0) + 30 * std::cos(y / 70.0));
            const bool figure = (x - 640) * (x - 640) / 4 + (y - 400) * (y - 400) < 200 * 200;
            int r = (figure ? 220 : 80 + y / 6) + shade, g = (figure ? 170 : 120) + shade / 2, b = figure ? 150 : 200 - y / 8;
            const int n = static_cast<int>(grain() % 9) - 4;
            auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            p.At(x, y) = 0xFF000000u | clamp(r + n) << 16 | clamp(g + n) << 8 | clamp(b + n);
        }
    std::vector<uint8_t> bytes;
    std::string error;
    akbtool::EncodeAkb(p, {}, bytes, &error);
    return bytes;
}

// A rule mask of the screen: each row a ramp from the left, shifted by the row.
std::vector<uint8_t> Rule(int number) {
    std::vector<uint8_t> rule(static_cast<size_t>(W) * H);
    for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint8_t>((i % W / 5 + number * (i / W)) % 256);
    return rule;
}

std::string SampleText(const std::string& path) {
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!plat::ReadWholeFile(std::string(VESS_SAMPLE_DIR) + "/" + path, bytes, &error)) return {};
    return std::string(bytes.begin(), bytes.end());
}

// The sample game's coded picture (pictures/coded/NAME.txt) as a layer archive member.
arctool::Member CodedPicture(const std::string& name, const std::string& member) {
    int width = 0, height = 0;
    std::vector<akbtool::PaintRect> rects;
    std::string error;
    std::vector<uint8_t> akb;
    if (akbtool::ParsePaintRecipe(SampleText("pictures/coded/" + name + ".txt"), &width, &height, &rects, &error))
        akbtool::EncodeAkb(akbtool::PaintRects(width, height, rects), akbtool::AkbOptions{}, akb, &error);
    return {member, akb};
}

// The sample game's area text (areas/NAME.txt) as a data archive member.
arctool::Member SampleAreas(const std::string& name, const std::string& member) {
    std::vector<AREA_RECORD> records;
    std::string error;
    areatool::ParseAreaText(SampleText("areas/" + name + ".txt"), records, &error);
    return {member, areatool::EncodeAreaFile(records)};
}

}  // namespace

namespace {

// What lets go of the window's current holder; empty when none holds it.
std::function<void()> g_LetGo;

void LetGoOfWindow() {
    if (std::function<void()> letGo = std::exchange(g_LetGo, nullptr)) letGo();
}

effect_test::EffectGame* g_Game = nullptr;

bool StartGame() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    plat::MarkMainThread();
    plat::message_box_recorder::Enable();
    g_Game = new effect_test::EffectGame;
    g_Game->extraPictures = {{"EV03_01.AKB", PaintedPicture()}, CodedPicture("system_base", "SYSTEM_BASE.AKB"),
                             CodedPicture("sound_p", "SOUND_P.AKB"), CodedPicture("sound_cover", "SOUND_COVER.AKB"),
                             CodedPicture("title_p", "TITLE_P.AKB"), CodedPicture("log_p", "LOG_P.AKB"),
                             CodedPicture("log_cover", "LOG_COVER.AKB"), CodedPicture("staff_t", "STAFF_T.AKB"),
                             CodedPicture("staff00_t", "STAFF00_T.AKB"), CodedPicture("staff01_t", "STAFF01_T.AKB"),
                             CodedPicture("staff02_t", "STAFF02_T.AKB")};
    // The sound page's, the title's and the backlog's areas, and the opening text's
    // masks: the full screen's and the lines'.
    g_Game->extraData = {SampleAreas("config01", "CONFIG01.AREA"), SampleAreas("title", "TITLE.AREA"),
                         SampleAreas("backlog00", "BACKLOG00.AREA"), {"08.BIN", Rule(8)}, {"300.BIN", Rule(300)}};
    std::string error;
    if (!g_Game->Start(&error)) return false;
    // No benchmark reads the presented frames back: keeping a copy of each would be
    // measured with the present.
    plat::gfx::frame_sink::Disable();
    plat::gfx::frame_sink::Take();
    return true;
}

}  // namespace

bool TakeWindow(const std::function<bool()>& make, std::function<void()> letGo) {
    LetGoOfWindow();
    if (!make()) {
        letGo();
        return false;
    }
    g_LetGo = std::move(letGo);
    // Registered after what `make` started (the sound device registers its own end as it
    // first opens), the letting go runs before that end as the process ends: the
    // document's sound threads are joined first.
    std::atexit(LetGoOfWindow);
    return true;
}

effect_test::EffectGame* BenchGame() {
    static bool failed = false;
    if (!g_Game && !failed) failed = !TakeWindow(StartGame, [] { delete std::exchange(g_Game, nullptr); });
    return g_Game;
}
