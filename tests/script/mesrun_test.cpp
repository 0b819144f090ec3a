// mesrun: a script run headless in a game folder, reported as the values it changed and
// the errors it showed, with its exit codes.
#include "tests/script/script_fixture.h"
#include "tests/support/run_tool.h"
#include "tools/arctool/arc_writer.h"

class MesrunTest : public testing::Test {
protected:
    void SetUp() override {
        game.Write("FileInfo.xml", "<?xml?>\n<GameFile><ScriptArchive><File>script.arc</File></ScriptArchive>"
                                   "<DataArchive><File>data.arc</File></DataArchive></GameFile>\n");
        game.Write("savedata/keep", "");
        std::vector<uint8_t> archive;
        ASSERT_TRUE(arctool::BuildArchive({}, arctool::Packing::Lzss, archive, nullptr));
        game.Write("script.arc", archive);
        game.Write("data.arc", archive);
        game.Write("movie.arc", archive);
    }
    // Runs the source as the loose script "test.mes" of the game folder.
    testing_support::ToolResult Run(const std::string& source) {
        game.Write("test.mes", AssembleSource(source));
        return testing_support::RunTool("mesrun", game, {game.Path(), "test.mes"});
    }
    testing_support::TempDir game;
};

TEST_F(MesrunTest, ReportsChangedValuesInOrderAndTheErrors) {
    auto result = Run(FamilyCall(14, 0, {4, 2, 3, 2}) + U8(u8R"(
        push 12
        line
        push 7
        push 2
        stbf
        pushs "な"
        push 1
        stvf
        pushs "a\"b\\c\x0Ad"
        push 3
        stsv
        push 5
        push 0
        stsv
        push 1
        push 40
        stsv            ; as it was after start-up: no line
        push 300
        push 1
        stwf
        push -4
        push 0
        stvf
        push 9
        push 2
        sttb
        push 99
        ldbf            ; out of range: an error
        end
    )"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, U8(u8"sv 0 = 5\n"
                             u8"sv 3 = \"a\\\"b\\\\c\\nd\"\n"
                             u8"bf 2 = 7\n"
                             u8"wf 1 = 300\n"
                             u8"vf 0 = -4\n"
                             u8"vf 1 = \"な\"\n"
                             u8"tb 2 = 9\n"
                             u8"error: バイトフラグ 99 は範囲外のため読み込めません(12)\\ntest.mes\n"));
}

TEST_F(MesrunTest, ExitCodes) {
    // A script that cannot be loaded: one line, nothing reported.
    auto missing = testing_support::RunTool("mesrun", game, {game.Path(), "none.mes"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("mesrun: ", 0), 0u) << missing.err;
    game.Write("bad.mes", "xx");
    EXPECT_EQ(testing_support::RunTool("mesrun", game, {game.Path(), "bad.mes"}).status, 1);
    EXPECT_EQ(testing_support::RunTool("mesrun", game, {game.Path()}).status, 1);

    // A failure during the run ends it early: the report, then one line.
    auto failed = Run(FamilyCall(14, 0, {0, 0, 0, 1}) + R"(
        pushs "none.mes"
        push 0
        stvf
    )" + FamilyCall(27, 4, {0, 1, 0xFFFF, 0}) + FamilyCall(27, 9) + "end\n");
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.out.rfind("vf 0 = \"none.mes\"\nerror: ", 0), 0u) << failed.out;
    EXPECT_EQ(failed.err.rfind("mesrun: ", 0), 0u) << failed.err;

    EXPECT_EQ(Run("end\n").status, 0);
}

TEST_F(MesrunTest, DamagedScriptsEndAtTheirBoundWithTheirError) {
    // Each of these few bytes would take memory without end; each ends at its bound
    // with its error, and the run reaches its end.
    struct Case {
        const char* what;
        std::string source;
        const char8_t* error;  // as mesrun prints it, in UTF-8
    };
    const Case cases[] = {
        {"a push in a loop", "top:\npush 1\njmp top\n", u8"スタックに積まれた値が 1048576 個を超えました"},
        {"a function that calls itself", "push 0\npush 1\ndefn over\npush 1\ncall\nret\nover:\npush 1\ncall\nend\n",
         u8"関数の呼び出しが 10000 段を超えました"},
        {"a function that ends its script instead of returning",
         "push 0\npush 1\ndefn over\nend\nover:\npush 1\ncall\njmp over\n", u8"関数の呼び出しが 10000 段を超えました"},
        {"a string doubled in a loop",
         "push 1\npush 1\ndefn over\ntop:\npush 0\nldloc\npush 0\nldloc\nadd\npush 0\nstloc\njmp top\n"
         "over:\npushs \"x\"\npush 1\ncall\nend\n",
         u8"文字列の長さが 16777216 バイトを超えました"},
        {"flag sizes past the bound", FamilyCall(14, 0, {0, 0, 0, 30000000}) + "end\n",
         u8"フラグの大きさ（0, 0, 0, 30000000）が 1048576 を超えています"},
        {"a sound channel count past the bound", FamilyCall(15, 0, {1000000}) + "end\n",
         u8"チャンネルの数 1000000 が多すぎます（作成済み 0、合わせて 64 まで）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = Run(c.source);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "error: " + U8(c.error) + "(0)\\ntest.mes\n");
    }
}

// The script is the file its path names, from the current folder or absolute, wherever
// it lies; a name that is no file is looked for in the game as the game looks for it.
TEST_F(MesrunTest, RunsTheScriptFileItsPathNamesElseTheGamesScriptOfThatName) {
    const std::string sized = FamilyCall(14, 0, {4, 2, 3, 2});  // room for the flags
    const std::string source = sized + "push 6\npush 1\nstbf\npush 1\nline\npush 99\nldbf\nend\n";
    const std::string expected = U8(u8"bf 1 = 6\nerror: バイトフラグ 99 は範囲外のため読み込めません(1)\\nmine.mes\n");
    testing_support::TempDir elsewhere;
    elsewhere.Write("mine.mes", AssembleSource(source));
    elsewhere.Write("folder.mes/keep", "");
    struct Case {
        const testing_support::TempDir& at;  // the current folder
        std::string script;
    } cases[] = {{elsewhere, "mine.mes"}, {game, elsewhere.File("mine.mes")}, {elsewhere, "./mine.mes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto result = testing_support::RunTool("mesrun", c.at, {game.Path(), c.script});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, expected);
    }

    // Not a file where the tool runs: the game's own script of that name.
    std::vector<uint8_t> archive;
    ASSERT_TRUE(arctool::BuildArchive({{"ARC.MES", AssembleSource(sized + "push 2\npush 1\nstbf\nend\n")}},
                                      arctool::Packing::Lzss, archive, nullptr));
    game.Write("script.arc", archive);
    auto fromArchive = testing_support::RunTool("mesrun", elsewhere, {game.Path(), "arc.mes"});
    EXPECT_EQ(fromArchive.status, 0) << fromArchive.err;
    EXPECT_EQ(fromArchive.out, "bf 1 = 2\n");

    // A folder is no script file, and a damaged file says what is wrong with it.
    auto folder = testing_support::RunTool("mesrun", elsewhere, {game.Path(), "folder.mes"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find(U8(u8"ファイルオープンエラー")), std::string::npos) << folder.err;
    elsewhere.Write("short.mes", "xx");
    auto damaged = testing_support::RunTool("mesrun", game, {game.Path(), elsewhere.File("short.mes")});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, "");
    EXPECT_EQ(damaged.err, U8(u8"mesrun: スクリプトのヘッダーが足りません（2 バイト）\\nshort.mes\n"));
}
