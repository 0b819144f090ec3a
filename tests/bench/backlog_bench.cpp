// One scroll step of the backlog page, as each notch of the wheel does: the position moves
// by one entry and the whole page is drawn again and presented (the cover and the track
// copied into the back layer, the three rows' recorded script bytes run again into the
// row layer and laid over it, the rows' voice buttons and check marks, the jump and
// scroll buttons, the thumb and the tabs on the front layer, then the frame). The page
// runs over the shared game's coded sheet, cover and area file with twenty history
// entries of one or two lines of text, some of them named and voiced.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "media/wave_manager.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "render/font_dib.h"
#include "render/layer_factory.h"
#include "render/sprite_layer.h"
#include "screens/backlog_screen.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"
#include "tests/bench/bench_game.h"
#include "tools/mestool/mes_assembler.h"

namespace {

constexpr int kEntries = 20;

// The voice channel the voiced rows reserve their voices on; the page only lists them.
class SilentVoice : public IWaveManager {
public:
    void Play(const std::string&) override {}
};

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The recorded bytes of entry i: its voice reserved when it has one, then its text, a
// second line for every other entry.
bool RecordEntry(HISTORY_ENTRY& entry, int i) {
    static const char8_t* const kLines[] = {
        u8"夕暮れの丘の上で、彼女は風に吹かれていた。", u8"「もう少しだけ、ここにいてもいいかな」",
        u8"遠くで鳥の声がした。空はゆっくりと色を変えていく。", u8"僕は何も言えずに、ただ頷いた。",
        u8"「ねえ、覚えてる？　初めて会った日のこと」",     u8"坂道を下りる足音が、石畳に響いている。",
    };
    const bool voiced = i % 3 == 0;
    std::string source;
    if (voiced) source += "push 0\npushs \"v01a" + std::to_string(1000 + i) + ".ogg\"\npush 5\npush 18\nfamily\n";
    source += "text \"" + U8(kLines[i % std::size(kLines)]) + "\"\n";
    if (i % 2 == 1) source += "esc 0\ntext \"" + U8(kLines[(i + 3) % std::size(kLines)]) + "\"\n";
    std::vector<uint8_t> code;
    std::string error;
    if (!mestool::Assemble(source, code, &error)) return false;
    code.erase(code.begin(), code.begin() + 8);  // the empty point tables
    for (uint8_t b : code) entry.recordedCode.Append(b);
    entry.recordedCode.Append(0);
    entry.voiceFlag = voiced ? 1 : 0;
    if (voiced) entry.SetName(plat::Utf8ToSjis(U8(u8"【美咲】")).c_str());
    return true;
}

// The shared game with the row layer (sprite layer 4), the story font's size and the
// twenty history entries, put there anew for each benchmark (the game may have started
// again since another took the window).
effect_test::EffectGame* Game() {
    effect_test::EffectGame* game = BenchGame();
    if (!game) return nullptr;
    CPelmorDoc* doc = game->doc;
    if (!doc->FindSpriteLayer(IBackLog::ROW_LAYER)) {
        CSpriteLayer* rows = CreateSpriteLayer(0);
        rows->Create(0, 0, 1280, 720, -1);
        doc->AddSpriteLayer(IBackLog::ROW_LAYER, rows);
    }
    if (CFontDIB* font = doc->GetFont(0)) font->SetSize(28, 28);
    CHistoryBuffer* history = doc->GetScriptVM() ? doc->GetScriptVM()->GetHistory() : nullptr;
    if (!history) return nullptr;
    history->Reset();
    const int count = static_cast<int>(history->GetEntryCount());
    if (count < kEntries + 2) history->Create(kEntries + 2 - count);
    for (int i = 0; i < kEntries; ++i)
        if (!history->Advance() || !RecordEntry(*history->GetCurrentEntry(), i)) return nullptr;
    return game;
}

void BM_BacklogScrollStep(benchmark::State& state) {
    effect_test::EffectGame* game = Game();
    if (!game) {
        state.SkipWithError("the game or its history could not be made");
        return;
    }
    CPelmorDoc* doc = game->doc;
    plat::message_box_recorder::Take();
    // The text variables and the status word as the page finds them in a story, and the
    // shared game's own put back after (the page run's Leave is not reached here).
    struct KeepSystemVariables {
        FLAG_SET& flags;
        const std::vector<SCRIPT_VALUE> kept = flags.systemVariables;
        ~KeepSystemVariables() { flags.systemVariables = kept; }
    } keep{*doc->GetFlagStore()};
    const std::pair<size_t, int32_t> text[] = {{SV_TEXT_FLAGS, 2}, {SV_CELL_WIDTH, 28},    {SV_LINE_HEIGHT, 36},
                                               {SV_PEN_OFFSET_X, 28}, {SV_PEN_OFFSET_Y, 32}, {SV_TEXT_COLOR, 0xFFFFFF},
                                               {SV_TEXT_LAYER, 1}};
    for (auto [i, v] : text) doc->SetSystemInt(i, v);
    // The shared game has no voice channel; one is there while the page is.
    auto& voices = doc->GetSoundChannels(CPelmorDoc::kVoiceChannels);
    struct LendVoiceChannel {
        std::vector<std::unique_ptr<IWaveManager>>& channels;
        const bool lent = channels.empty();
        LendVoiceChannel(std::vector<std::unique_ptr<IWaveManager>>& c) : channels(c) {
            if (lent) channels.push_back(std::make_unique<SilentVoice>());
        }
        ~LendVoiceChannel() {
            if (lent) channels.clear();
        }
    } voice{voices};
    {
        CBacklogScreen page;
        if (page.CreateParts() != 1) {
            state.SkipWithError("the backlog's parts were not made");
            return;
        }
        page.Enter();
        // From the middle of the history, one entry older and back: every step draws
        // three used rows, voiced and not, named and not.
        page.SetPosition(kEntries / 2 - 2);
        if (page.GetMaximum() != kEntries - IBackLog::ROWS || page.GetPosition() != kEntries / 2 - 2) {
            state.SkipWithError("the page did not see the history");
        } else {
            int delta = 1;
            for (auto _ : state) {
                page.OnWheel(delta);
                delta = -delta;
            }
        }
        page.ClosePage(0);
    }
    if (!plat::message_box_recorder::Take().empty()) state.SkipWithError("a message was shown");
}

}  // namespace

BENCHMARK(BM_BacklogScrollStep)->Unit(benchmark::kMillisecond);
