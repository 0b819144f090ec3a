// The game-function family (29): every sub-command takes exactly its arguments off the
// value stack, with and without a scene skip, and pushes what it answers; the speaker
// name, the skip query, the automatic save's guard, blank thumbnails, choice files and
// screenshots.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <variant>

#include "app/config_accessors.h"
#include "app/game_system_getter.h"
#include "app/xml_document.h"
#include "app/save_file_names.h"
#include "platform/clock.h"
#include "render/sprite_layer.h"
#include "script/flag_set.h"
#include "script/func_exec.h"
#include "script/history_buffer.h"
#include "script/value_file.h"
#include "tests/script/document_fixture.h"

namespace {

using Arg = std::variant<long long, std::string>;

// A call of family 29 with the arguments in popping order.
std::string ExecCall(int sub, const std::vector<Arg>& args) {
    std::string source;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        if (const long long* n = std::get_if<long long>(&*it))
            source += "push " + std::to_string(*n) + "\n";
        else
            source += "pushs \"" + std::get<std::string>(*it) + "\"\n";
    }
    return source + "push " + std::to_string(sub) + "\npush 29\nfamily\n";
}

// The staff roll ends by itself 90 seconds in: while one of these lives the clock is the
// test's, and each of the roll's sleeps lets a second pass.
class QuickClock {
public:
    QuickClock() {
        plat::test_clock::Enable(1000);
        plat::test_clock::SetSleepHook([](uint32_t) { plat::test_clock::Advance(1000); });
    }
    ~QuickClock() {
        plat::test_clock::SetSleepHook(nullptr);
        plat::test_clock::Disable();
    }
};

struct Row {
    int sub;
    std::vector<Arg> args;  // what the sub-command pops, in popping order
    int pushes;
};

// Every sub-command with every op, as the family's tables list them.
std::vector<Row> AllRows() {
    std::vector<Row> rows = {
        {10, {4}, 0}, {10, {5}, 0}, {10, {6, "f"}, 0}, {10, {7, "f"}, 0}, {10, {8, "f"}, 0}, {10, {9}, 0},
        {10, {10}, 0}, {10, {11}, 0}, {10, {12}, 0}, {10, {13, "f"}, 0}, {10, {14}, 0}, {10, {99}, 0},
        {11, {"name"}, 0},
        {12, {0, "bg"}, 0}, {12, {1, "ov", 1, 2}, 0}, {12, {1, "ov", 1, -1}, 0}, {12, {2}, 0}, {12, {3, 4}, 0},
        {12, {4, 1, 4}, 0}, {12, {5}, 0}, {12, {6}, 0}, {12, {7}, 0}, {12, {10, "bg"}, 0}, {12, {11}, 0},
        {12, {12, "ov", 0, 3}, 0}, {12, {13, 5}, 0}, {12, {14, "ov", 1, 4, 10, 20}, 0}, {12, {99}, 0},
        {13, {0, 0, "a", 100, 4}, 0}, {13, {1, "f", 0, 4}, 0}, {13, {2}, 0}, {13, {3, 0, 4}, 0}, {13, {4, 4}, 0},
        {13, {5, 0, "e"}, 0}, {13, {6, "e", 0}, 0}, {13, {7, 0, 1, 8}, 0}, {13, {8, 0, 1, 2}, 0},
        {13, {9, 0, 3}, 0}, {13, {10, 0, 1, 4}, 0}, {13, {11, 0, 2, 3, 4}, 0}, {13, {12, 0, "a", 100, 4, 200}, 0},
        {13, {13, "a", 0, 4}, 0}, {13, {99}, 0},
        {14, {}, 0},
        {15, {0, 1, 50}, 0}, {15, {1}, 0},
        {30, {}, 1}, {31, {}, 1}, {32, {}, 1},
        {33, {0}, 0}, {33, {1, 1, 2, 3, 4, 5, 6, 7, 8}, 0}, {33, {2}, 0}, {33, {3}, 0},

        {961, {0, "v", 0}, 0}, {961, {1, 0}, 0}, {961, {2, "v", 1}, 0}, {961, {3, 1}, 0}, {961, {4, 0}, 0},
        {961, {9}, 0},
        {989, {0}, 0}, {990, {0}, 1},
        {993, {0}, 0}, {993, {1}, 0}, {993, {2, 5}, 0}, {993, {3}, 0}, {993, {4}, 0},
        {1001, {0, 3}, 0}, {1001, {1}, 0}, {1001, {2}, 0},
        {1002, {0, 1}, 0}, {1002, {1}, 0}, {1002, {2}, 0}, {1002, {3, 1, 2, 30}, 0},
        {1003, {0}, 0}, {1003, {1}, 0}, {1003, {2}, 0}, {1003, {3, 12, 0, 1}, 0}, {1003, {4, 12}, 0},
        {1003, {5, 12}, 0}, {1003, {6, 12}, 0}, {1003, {9}, 0},
        {1005, {1}, 0},
        {1006, {0, "p", 10, 1}, 1}, {1006, {1, 3}, 0}, {1006, {10, 3}, 0}, {1006, {11}, 0},
        {1007, {0, "seq"}, 0}, {1007, {1}, 0},
        {1009, {}, 1},
        {1010, {200, 190, 106}, 0},
        {1011, {201}, 0},
        {10008, {}, 0},
        {10009, {"shot.bmp"}, 0},
        {12345, {}, 0},
    };
    for (int op = 4; op <= 8; ++op) rows.push_back({1002, {op}, 0});
    return rows;
}

class FuncExecTest : public ScriptFixture {
protected:
    // Runs the calls after a sentinel and answers what is left above it.
    std::vector<SCRIPT_VALUE> RunOver(const std::string& calls) {
        vm().ClearStack();
        EXPECT_EQ(Run(Make("pushs \"sentinel\"\n" + calls + "end\n")), 1);
        const auto& stack = vm().GetStack();
        EXPECT_FALSE(stack.empty());
        if (stack.empty() || stack[0].text != "sentinel") {
            ADD_FAILURE() << "the sentinel was taken";
            return {};
        }
        return {stack.begin() + 1, stack.end()};
    }
    void SetSceneSkip(int on) { g_App.GetConfigStore()->SetInt("/Config/SceneSkip", on); }
    void TearDown() override {
        SetSceneSkip(0);
        ScriptFixture::TearDown();
    }
};

class FuncExecGameTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        StartGame("end\n");
        flags().valueFlags.resize(100);
    }
    SCRIPT_VALUE& ValueFlag(size_t i) { return flags().valueFlags[i]; }
    // Fills the capture layer with a colour that no capture gives.
    void MarkCaptureLayer() {
        CSpriteLayer* layer = doc->GetEffectLayer(1);
        layer->FillRect(0, 0, layer->GetWidth(), layer->GetHeight(), 0x12345678u, 1);
    }
    bool CaptureLayerMarked() {
        ILayer* layer = doc->GetEffectLayer(1)->GetLayer();
        return *reinterpret_cast<const uint32_t*>(layer->GetBits() + layer->GetPixelOffset(10, 10)) == 0x12345678u;
    }
};

}  // namespace

TEST_F(FuncExecTest, EverySubCommandTakesExactlyItsArgumentsWithAndWithoutASceneSkip) {
    for (int skip : {0, 1}) {
        SetSceneSkip(skip);
        for (const Row& row : AllRows()) {
            std::string what = "sub-command " + std::to_string(row.sub);
            if (!row.args.empty() && std::holds_alternative<long long>(row.args[0]))
                what += " op " + std::to_string(std::get<long long>(row.args[0]));
            what += skip ? " under a scene skip" : "";
            std::vector<SCRIPT_VALUE> left;
            try {
                std::optional<QuickClock> clock;
                if (row.sub == 990) clock.emplace();
                left = RunOver(ExecCall(row.sub, row.args));
            } catch (...) {
                ADD_FAILURE() << what << " threw";
                continue;
            }
            ASSERT_EQ(left.size(), static_cast<size_t>(row.pushes)) << what;
            for (const SCRIPT_VALUE& v : left) EXPECT_TRUE(v.IsInteger()) << what;
        }
    }
    for (const std::string& m : Messages()) EXPECT_EQ(m.find("スタックが存在しません"), std::string::npos) << m;
}

TEST_F(FuncExecTest, AShakeWhoseSpriteCannotBeMadeIsReportedAndTheScriptGoesOn) {
    // This fixture has no drawing device, so the shake's texture sprite cannot be made.
    Messages();
    const std::string calls = ExecCall(993, {0}) + ExecCall(993, {2, 1}) + ExecCall(993, {3}) +
                              ExecCall(993, {4}) + ExecCall(993, {1}) + "push 7\n";
    const std::vector<SCRIPT_VALUE> left = RunOver(calls);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].value, 7);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FuncExecTest, ResultsOfPartsNotThereAreNeutral) {
    // The extras answer -1; a pop-up picture's id is 0. The staff roll says once that its
    // parts could not be made and runs without them to its end, answering 0. (The title
    // runs its page and waits for the player; its own tests drive it.)
    for (int sub : {30, 31, 32}) EXPECT_EQ(RunOver(ExecCall(sub, {}))[0].value, -1) << sub;
    Messages();
    {
        QuickClock clock;
        EXPECT_EQ(RunOver(ExecCall(990, {1}))[0].value, 0);
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{"スタッフロールの作成に失敗しました。"});
    for (int skip : {0, 1}) {
        SetSceneSkip(skip);
        EXPECT_EQ(RunOver(ExecCall(1006, {0, "p.akb", 5, 1}))[0].value, 0) << skip;
    }
}

TEST_F(FuncExecTest, TheMachineMakesTheFamilyOnceAndLetsItGoInItsReset) {
    CFuncExec* family = vm().GetFuncExec();
    ASSERT_NE(family, nullptr);
    RunOver(ExecCall(1009, {}));
    EXPECT_EQ(vm().GetFuncExec(), family);
    vm().Reset();
    EXPECT_EQ(vm().GetFuncExec(), nullptr);
    // Without it a call leaves its arguments where they are.
    EXPECT_EQ(RunOver(ExecCall(11, {"x"})).size(), 2u);
}

TEST_F(FuncExecTest, TheSkipQueryAnswersTheInputSwitchesUnlessSkipsAreIgnored) {
    CInput* input = GetInput();
    // skip, read skip, status bit 0x4000, answer
    const int cases[][4] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}, {0, 1, 1, 0}};
    for (const auto& c : cases) {
        input->SetSkip(c[0]);
        input->SetReadSkip(c[1]);
        doc->SetStatusWord(c[2] ? uint32_t{STATUS_SKIP_IGNORED} : 0u);
        EXPECT_EQ(RunOver(ExecCall(1009, {}))[0].value, c[3]) << c[0] << c[1] << c[2];
    }
    input->SetSkip(0);
    input->SetReadSkip(0);
}

TEST_F(FuncExecTest, TheSpeakerNameGoesToTheNewestUsedEntryOutsideAttachRuns) {
    CHistoryBuffer& history = *vm().GetHistory();
    history.Create(4);
    RunOver(ExecCall(11, {"nobody"}));  // no entry used yet: nothing to name
    for (size_t i = 0; i < history.GetEntryCount(); ++i) EXPECT_EQ(history.GetEntry(i)->name, "");
    for (int i = 0; i < 2; ++i) {
        history.Advance();
        history.GetCurrentEntry()->recordedCode.Append(0x41);
    }
    history.Advance();  // begun, but nothing recorded into it
    for (uint32_t bit : {STATUS_ATTACH_RUN, STATUS_RECORD_VOICE_NAMES}) {
        doc->SetStatusWord(bit);
        RunOver(ExecCall(11, {U8(u8"名前")}));
        EXPECT_EQ(history.GetEntry(1)->name, "") << bit;
    }
    doc->SetStatusWord(0);
    RunOver(ExecCall(11, {U8(u8"名前")}));
    EXPECT_EQ(history.GetEntry(0)->name, "");
    EXPECT_EQ(history.GetEntry(1)->name, "名前");
    EXPECT_EQ(history.GetEntry(2)->name, "");
}

TEST_F(FuncExecTest, BlankThumbnailsAreBoundedByTheScreenAndWrittenWhole) {
    auto size = [&](unsigned n) {
        struct stat st {};
        const std::string name = "savedata/thm" + std::string(n < 10 ? "00" : "0") + std::to_string(n);
        return stat(dir.File(name).c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1LL;
    };
    RunOver(ExecCall(1010, {7, 190, 106}));
    EXPECT_EQ(size(7), 80560);
    EXPECT_EQ(dir.Read("savedata/thm007"), std::string(80560, '\0'));
    RunOver(ExecCall(1010, {8, 100000, 100000}));
    EXPECT_EQ(size(8), 1280LL * 720 * 4);
    RunOver(ExecCall(1010, {9, -5, 106}));
    EXPECT_EQ(size(9), 0);
    RunOver(ExecCall(1010, {10, 190, INT32_MIN}));
    EXPECT_EQ(size(10), 0);
    EXPECT_TRUE(Messages().empty());

    // A file that fails after it was opened is shown, and the old one stays whole.
    dir.Write("savedata/thm011/keep", "");
    RunOver(ExecCall(1010, {11, 190, 106}));
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("が作成出来ません"), std::string::npos) << shown[0];
    // A save folder that cannot be opened in is passed over in silence.
    std::filesystem::remove_all(dir.File("savedata"));
    RunOver(ExecCall(1010, {12, 190, 106}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FuncExecTest, TheChoiceFileOfANumberIsWritten) {
    doc->CreateChoiceHistory();
    RunOver(ExecCall(1011, {42}));
    EXPECT_EQ(dir.Read("savedata/sel042").size(), 8u);  // an empty history
}

TEST_F(FuncExecGameTest, AutoSaveCapturesOnceAndAFlagOfOneSuppressesExactlyOne) {
    ValueFlag(54) = SCRIPT_VALUE::Integer(1);
    MarkCaptureLayer();
    ClearGameStatusBits(~0u);
    ASSERT_EQ(Run(Make(ExecCall(14, {}) + "end\n")), 1);
    EXPECT_TRUE(CaptureLayerMarked());
    EXPECT_EQ(ValueFlag(54), SCRIPT_VALUE::Integer(0));
    EXPECT_EQ(GetGameStatus(), 0u);
    ASSERT_EQ(Run(Make(ExecCall(14, {}) + "end\n")), 1);
    EXPECT_FALSE(CaptureLayerMarked());
    EXPECT_EQ(ValueFlag(54), SCRIPT_VALUE::Integer(0));
    // The capture is marked taken; saving was possible only while the save ran.
    EXPECT_EQ(GetGameStatus(), uint32_t{GAME_STATUS_CAPTURED});
}

// The automatic save goes through the hub's save page: slot 110 is written with value flag
// 54 at 1 in its flag file, so that resuming from it does not save again; a second save
// moves the first into slot 111.
TEST_F(FuncExecGameTest, AutoSaveWritesTheNewestAutomaticSlot) {
    flags().tempBytes.resize(5693);
    for (int round = 1; round <= 2; ++round) {
        ValueFlag(80) = SCRIPT_VALUE::Integer(round);
        ASSERT_EQ(Run(Make(ExecCall(14, {}) + "end\n")), 1);
        EXPECT_EQ(ValueFlag(54), SCRIPT_VALUE::Integer(0));
    }
    EXPECT_TRUE(Messages().empty());
    auto readFlags = [&](const std::string& name) {
        FLAG_SET set;
        const std::string bytes = dir.Read("savedata/" + name);
        CValueReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_TRUE(set.Read(reader)) << name;
        return set;
    };
    const FLAG_SET newest = readFlags("FLAG111"), older = readFlags("FLAG112");
    EXPECT_EQ(newest.valueFlags.at(54).value, 1);
    EXPECT_EQ(newest.valueFlags.at(80).value, 2);
    EXPECT_EQ(older.valueFlags.at(80).value, 1);
    EXPECT_EQ(dir.Read("savedata/thm111").size(), 80560u);
    const FLAG_SET system = readFlags("FLAG000");
    ASSERT_GE(system.tempBytes.size(), 5693u);
    EXPECT_EQ(system.tempBytes[47 * 110], 1);  // slots 110 and 111 used
    EXPECT_EQ(system.tempBytes[47 * 111], 1);
    EXPECT_EQ(system.valueFlags.at(53).value, 1);
}

TEST_F(FuncExecGameTest, AScreenshotLandsInTheSaveFolderAndNowhereElse) {
    for (int skip : {0, 1}) {
        g_App.GetConfigStore()->SetInt("/Config/SceneSkip", skip);
        const std::string name = "shot" + std::to_string(skip) + ".bmp";
        ASSERT_EQ(Run(Make(ExecCall(10009, {name}) + "end\n")), 1);
        EXPECT_EQ(dir.Read("savedata/" + name).size(), 2764854u) << skip;
    }
    g_App.GetConfigStore()->SetInt("/Config/SceneSkip", 0);
    ASSERT_EQ(Run(Make(ExecCall(10009, {"..\\\\outside.bmp"}) + "end\n")), 1);
    EXPECT_FALSE(dir.Exists("outside.bmp"));
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("outside.bmp"), std::string::npos);
}
