// The save page over the sample game's coded sheet, covers and area file, with twelve
// used slots (comments and thumbnails, which the page keeps once read): drawing the whole
// page, as its opening and every return from a dialog do, and one scroll step of the
// slots, as each notch of the wheel or press of an arrow button does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/sync.h"
#include "render/dib.h"
#include "screens/save_dialog.h"
#include "screens/save_slot_table.h"
#include "script/flag_set.h"
#include "tests/bench/bench_game.h"
#include "tests/scene/effect_game.h"
#include "tools/akbtool/akb_writer.h"
#include "tools/akbtool/paint.h"
#include "tools/areatool/area_writer.h"

namespace {

std::string SampleText(const std::string& path) {
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!plat::ReadWholeFile(std::string(VESS_SAMPLE_DIR) + "/" + path, bytes, &error)) std::abort();
    return std::string(bytes.begin(), bytes.end());
}

arctool::Member CodedPicture(const std::string& name, const std::string& member) {
    int width = 0, height = 0;
    std::vector<akbtool::PaintRect> rects;
    std::vector<uint8_t> akb;
    std::string error;
    if (!akbtool::ParsePaintRecipe(SampleText("pictures/coded/" + name + ".txt"), &width, &height, &rects, &error) ||
        !akbtool::EncodeAkb(akbtool::PaintRects(width, height, rects), akbtool::AkbOptions{}, akb, &error))
        std::abort();
    return {member, akb};
}

arctool::Member SampleAreas(const std::string& name, const std::string& member) {
    std::vector<AREA_RECORD> records;
    std::string error;
    if (!areatool::ParseAreaText(SampleText("areas/" + name + ".txt"), records, &error)) std::abort();
    return {member, areatool::EncodeAreaFile(records)};
}

// The page with a painted capture for its thumbnails and its drawing in reach.
class BenchSavePage : public CSaveDialog {
public:
    BenchSavePage() {
        capture.Create(1280, 720);
        for (int y = 0; y < 720; y += 8)
            capture.FillRect(0, y, 1280, 8, 0xFF000000u | static_cast<uint32_t>(y / 3) << 16 | 0x6080, 1);
    }
    ILayer* GetCaptureLayer() override { return &capture; }
    using ISaveLoad::DrawWholePage;
    using ISaveLoad::ScrollTo;
    CDIB capture;
};

struct PageGame {
    effect_test::EffectGame game;
    std::unique_ptr<BenchSavePage> page;
};

// The game, the twelve saves and the page entered once for all benchmarks of the file
// (again if another benchmark took the window meanwhile).
PageGame* g_Page = nullptr;

bool MakePage() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    plat::MarkMainThread();
    plat::message_box_recorder::Enable();
    g_Page = new PageGame;
    PageGame* g = g_Page;
    g->game.extraData = {SampleAreas("saveload", "SAVELOAD.AREA")};
    g->game.extraPictures = {CodedPicture("save_p", "SAVE_P.AKB"), CodedPicture("save_cover", "SAVE_COVER.AKB"),
                             CodedPicture("load_cover", "LOAD_COVER.AKB"),
                             CodedPicture("system_base", "SYSTEM_BASE.AKB")};
    std::string error;
    if (!g->game.Start(&error)) return false;
    CPelmorDoc* doc = g->game.doc;
    if (!doc->GetChoiceHistory()) doc->CreateChoiceHistory();
    if (!doc->GetCurrentStore()) doc->CreateSaveStores();
    FLAG_SET& flags = *doc->GetFlagStore();
    flags.tempBytes.resize(save_slots::kTableSize);
    if (flags.valueFlags.size() < 256) flags.valueFlags.resize(256);
    doc->SetStatusBits(STATUS_RETURN_TITLE);
    g->page = std::make_unique<BenchSavePage>();
    const std::string comment = plat::Utf8ToSjis(reinterpret_cast<const char*>(u8"夕暮れの丘で待つ"));
    for (unsigned slot = 0; slot < 12; ++slot)
        if (!g->page->WriteSlot(slot, &comment)) return false;
    if (g->page->CreateParts() != 1) return false;
    g->page->Enter();
    return true;
}

PageGame* Game() {
    static bool failed = false;
    // The page lets its parts go before the game that holds them stops (its members'
    // order).
    if (!g_Page && !failed) failed = !TakeWindow(MakePage, [] { delete std::exchange(g_Page, nullptr); });
    return g_Page;
}

void BM_SavePageWhole(benchmark::State& state) {
    PageGame* g = Game();
    if (!g) {
        state.SkipWithError("the page could not be made");
        return;
    }
    for (auto _ : state) g->page->DrawWholePage(0);
}

void BM_SavePageScrollStep(benchmark::State& state) {
    PageGame* g = Game();
    if (!g) {
        state.SkipWithError("the page could not be made");
        return;
    }
    g->page->DrawWholePage(0);
    int row = 0;
    // Down one row and back: the used slots stay in view.
    for (auto _ : state) {
        row = 1 - row;
        g->page->ScrollTo(row, false);
    }
}

}  // namespace

BENCHMARK(BM_SavePageWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePageScrollStep)->Unit(benchmark::kMillisecond);
