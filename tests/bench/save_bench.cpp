// One quick save with every quick slot in use, so that it moves the files of nine saves
// along and writes a tenth: the slot's four files, the system file and the journal, each
// synced, and the thumbnail shrunk from a 1280 × 720 capture. The flags are sized as the
// sample game sizes them and the stores hold a few dozen records. Measured in the
// system's temporary folder (a disk, where the syncs cost what they cost) and in
// /dev/shm (memory, which leaves the work of the program itself); and the thumbnail's
// area-average shrink alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/win_app.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "render/dib.h"
#include "render/layer_stretch.h"
#include "screens/save_dialog.h"
#include "script/choice_history.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"

namespace {

class BenchSaveDialog : public CSaveDialog {
public:
    BenchSaveDialog() {
        capture.Create(1280, 720);
        capture.FillRect(0, 0, 1280, 720, 0xFF336699, 1);
    }
    ILayer* GetCaptureLayer() override { return &capture; }
    CDIB capture;
};

void QuickSave(benchmark::State& state, const char* folder) {
    std::string pattern = std::string(folder) + "/vess-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string game = pattern;
    std::filesystem::create_directories(game + "/savedata");
    plat::message_box_recorder::Enable();
    App().SetProgramPath(plat::WindowsPath(game + "/") + "vessrane");
    App().InitPaths();
    ReleaseDocument();
    CPelmorDoc* doc = GetDocument();
    doc->CreateFlagStore();
    doc->CreateSaveStores();
    doc->CreateChoiceHistory();
    FLAG_SET& flags = *doc->GetFlagStore();
    flags.byteFlags.resize(4000);
    flags.wordFlags.resize(1000);
    flags.tempBytes.resize(5693);
    flags.valueFlags.resize(256);
    for (uint16_t i = 0; i < 40; ++i)
        doc->GetCurrentStore()->Set({MakeStoreKey(1, i), {SCRIPT_VALUE::Integer(i), SCRIPT_VALUE::String("text")}});
    doc->KeepSavePointStore();
    for (int i = 0; i < 5; ++i) doc->GetChoiceHistory()->Add(flags, *doc->GetCurrentStore());
    {
        BenchSaveDialog page;
        for (int i = 0; i < 10; ++i) page.QuickSave(1);
        for (auto _ : state)
            if (!page.QuickSave(1)) state.SkipWithError("the quick save failed");
    }
    ReleaseDocument();
    std::filesystem::remove_all(game);
}

// The thumbnail alone: 1280 × 720 shrunk to 190 × 106.
void BM_ThumbnailShrink(benchmark::State& state) {
    CDIB capture;
    capture.Create(1280, 720);
    capture.FillRect(0, 0, 1280, 720, 0xFF336699, 1);
    CDIB thumbnail;
    thumbnail.Create(190, 106);
    for (auto _ : state) {
        StretchHalftone(&thumbnail, 0, 0, 190, 106, &capture, 0, 0, 1280, 720);
        benchmark::DoNotOptimize(thumbnail.GetBits());
    }
}

void BM_QuickSaveOnDisk(benchmark::State& state) {
    const char* tmp = std::getenv("TMPDIR");
    QuickSave(state, tmp && *tmp ? tmp : "/tmp");
}
void BM_QuickSaveInMemory(benchmark::State& state) { QuickSave(state, "/dev/shm"); }

}  // namespace

BENCHMARK(BM_ThumbnailShrink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSaveOnDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSaveInMemory)->Unit(benchmark::kMillisecond);
