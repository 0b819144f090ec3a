// Loading a save: the state comes back whole and the scene is rebuilt; the load page's
// confirmation, the panels, the quick load and the continue; damaged and missing files
// are shown by name and change nothing.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "core/config_accessors.h"
#include "core/config_keys.h"
#include "script/flag_set.h"
#include "script/history_buffer.h"
#include "tests/screens/save_fixture.h"

using namespace save_slots;

namespace {

// The part of the running game that a load replaces.
struct GameState {
    FLAG_SET flags;
    CKeyedValueStore current, savePoint;
    std::vector<uint8_t> history;
    bool operator==(const GameState&) const = default;
};

class LoadTest : public SaveFixture {
protected:
    // A state marked by a number: value flag 100, byte flag 10, a store record and one
    // choice record.
    void MakeState(int mark) {
        flags().valueFlags[100] = SCRIPT_VALUE::Integer(mark);
        flags().byteFlags[10] = static_cast<uint8_t>(mark);
        doc->GetCurrentStore()->Set({MakeStoreKey(1, 1), {SCRIPT_VALUE::Integer(mark)}});
        doc->KeepSavePointStore();
        doc->GetChoiceHistory()->Clear();
        doc->GetChoiceHistory()->Add(flags(), *doc->GetCurrentStore());
    }
    GameState State() {
        GameState s{flags(), *doc->GetCurrentStore(), *doc->GetSavePointStore(), {}};
        doc->GetChoiceHistory()->Write(s.history);
        return s;
    }
    int Mark() { return ValueFlag(100); }

};

}  // namespace

TEST_F(LoadTest, ASavedStateComesBackWholeAndTheSceneIsRebuilt) {
    MakeState(1);
    ASSERT_TRUE(saves().WriteSlot(3));
    const GameState saved = State();
    MakeState(2);
    ASSERT_TRUE(saves().QuickSave(1));  // value flag 57 is 1 in the system file from here on
    MakeState(3);
    flags().valueFlags[57] = SCRIPT_VALUE::Integer(0);
    flags().byteFlags[1200] = 1;  // a global flag of this play
    SetConfigInt(config_keys::kOneMes.path, 1);

    g_DialogScript = {1, 0, {}};
    EXPECT_EQ(CodeOf([&] { loads().LoadSlot(3); }), CPelmorDoc::DOCUMENT_RESTORE);
    EXPECT_EQ(g_DialogScript.kindsAsked, std::vector<int>({2}));
    GameState loaded = State();
    // The table and value flags 53, 56 and 57 are the system file's (the quick save is in
    // them), not the slot's.
    const FLAG_SET file0 = ReadFlagFile(0);
    EXPECT_TRUE(std::equal(file0.tempBytes.begin(), file0.tempBytes.begin() + kTableSize, flags().tempBytes.begin()));
    EXPECT_TRUE(table().IsUsed(kFirstQuickSlot));
    EXPECT_EQ(std::vector<int>({ValueFlag(53), ValueFlag(56), ValueFlag(57)}), std::vector<int>({1, 1, 1}));
    std::copy_n(saved.flags.tempBytes.begin(), kTableSize, loaded.flags.tempBytes.begin());
    for (size_t i : {53, 56, 57}) loaded.flags.valueFlags[i] = saved.flags.valueFlags[i];
    // The slot's flag file holds the snapshot bit that was set while it was written.
    loaded.flags.systemVariables[SV_STATUS] = saved.flags.systemVariables[SV_STATUS];
    EXPECT_EQ(loaded.flags, saved.flags);
    EXPECT_EQ(loaded.current, saved.current);
    EXPECT_EQ(loaded.savePoint, loaded.current);
    EXPECT_EQ(loaded.history, saved.history);
    EXPECT_EQ(GetConfigInt(config_keys::kOneMes), 0);
    EXPECT_EQ(ReadFlagFile(0).byteFlags[1200], 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LoadTest, TheLoadPageLoadsOnlyWhatIsConfirmedAndUsed) {
    MakeState(1);
    ASSERT_TRUE(saves().WriteSlot(3));
    MakeState(2);
    const GameState before = State();
    // Create's result and the run's answer that load nothing.
    for (auto [created, answer] : {std::pair{-1, 0}, {1, 1}, {1, -1}}) {
        g_DialogScript = {created, answer, {}};
        EXPECT_EQ(CodeOf([&] { EXPECT_FALSE(loads().LoadSlot(3)); }), -1);
    }
    // An empty slot asks nothing; the panels load without asking, only when used.
    g_DialogScript = {};
    EXPECT_EQ(CodeOf([&] { EXPECT_FALSE(loads().LoadSlot(4)); }), -1);
    EXPECT_EQ(CodeOf([&] { EXPECT_FALSE(loads().LoadPanel(kFirstQuickSlot)); }), -1);
    EXPECT_EQ(CodeOf([&] { EXPECT_FALSE(loads().LoadPanel(3)); }), -1);
    EXPECT_TRUE(g_DialogScript.kindsAsked.empty());
    EXPECT_EQ(State(), before);

    // Switched off: loaded without a question.
    EXPECT_EQ(CodeOf([&] { loads().LoadSlot(3); }), CPelmorDoc::DOCUMENT_RESTORE);
    EXPECT_EQ(Mark(), 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LoadTest, QuickLoadContinueAndThePanels) {
    MakeState(1);
    ASSERT_TRUE(saves().QuickSave(1));
    MakeState(2);
    ASSERT_TRUE(saves().AutoSave());
    MakeState(3);
    ASSERT_TRUE(saves().WriteSlot(8));  // the continue slot
    MakeState(4);

    EXPECT_EQ(CodeOf([&] { loads().QuickLoad(); }), CPelmorDoc::DOCUMENT_RESTORE);
    EXPECT_EQ(Mark(), 1);
    EXPECT_EQ(CodeOf([&] { loads().LoadPanel(kFirstAutoSlot); }), CPelmorDoc::DOCUMENT_RESTORE);
    EXPECT_EQ(Mark(), 2);
    // Continue takes its slot from the system file, not from the flags just loaded.
    EXPECT_EQ(CodeOf([&] { loads().Continue(); }), CPelmorDoc::DOCUMENT_RESTORE);
    EXPECT_EQ(Mark(), 3);
    EXPECT_TRUE(Messages().empty());

    // A continue word beyond the saved slots is shown and loads nothing.
    FLAG_SET file0 = ReadFlagFile(0);
    CSaveSlotTable(file0.tempBytes).SetContinueSlot(kSavedSlotEnd);
    std::vector<uint8_t> bytes;
    file0.Write(bytes);
    dir.Write("savedata/FLAG000", bytes);
    EXPECT_EQ(CodeOf([&] { EXPECT_FALSE(loads().Continue()); }), -1);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Mark(), 3);
}

TEST_F(LoadTest, DamagedOrMissingFilesAreShownByNameAndLoadNothing) {
    MakeState(1);
    ASSERT_TRUE(saves().WriteSlot(3));
    const auto good = SaveFolder();
    MakeState(2);
    const GameState before = State();

    // A choice file whose first record refers forward to the second.
    std::vector<uint8_t> forward;
    for (uint32_t v : {2u, 0u, 13u, 13u}) AppendU32(forward, v);
    forward.push_back(1);
    AppendU32(forward, 1);           // the reference: a later record
    AppendU32(forward, 0xFFFFFFFF);  // choice value
    AppendU32(forward, 0);           // empty save data
    const std::string flagFile = good.at("FLAG004");
    const struct {
        std::string file;
        std::string bytes;  // empty: the file is removed
    } cases[] = {
        {"FLAG004", flagFile.substr(0, flagFile.size() / 2)},
        {"SaveData004.dat", std::string("\xFF\xFF\xFF\x7F", 4) + good.at("SaveData004.dat").substr(4)},
        {"sel004", std::string(forward.begin(), forward.end())},
        {"FLAG004", ""},
        {"SaveData004.dat", ""},
        {"sel004", ""},
    };
    for (const auto& c : cases) {
        for (const auto& [name, bytes] : good) dir.Write("savedata/" + name, bytes);
        if (c.bytes.empty())
            ASSERT_EQ(unlink(SavePath(c.file).c_str()), 0);
        else
            dir.Write("savedata/" + c.file, c.bytes);
        EXPECT_EQ(CodeOf([&] { EXPECT_FALSE(loads().LoadSlot(3)); }), -1) << c.file;
        const std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1u) << c.file;
        EXPECT_NE(shown[0].find("\\" + c.file + (c.bytes.empty() ? " が存在しません" : " は壊れている")),
                  std::string::npos)
            << shown[0];
        EXPECT_EQ(State(), before) << c.file;
    }
}

TEST_F(LoadTest, TheSaveFlagsFollowTheSystemFileAfterLoadsAndJumpsAndBeforeSaves) {
    // The three flags a save exists (53), continue (56) and quick save (57) say what the
    // save folder holds; a slot, a backlog entry or a choice record carries them as they
    // were when it was taken. Continue and quick load load exactly when their flag is on.
    auto jumpBack = [&] {
        CHistoryBuffer& history = *vm().GetHistory();
        return CodeOf([&] { history.JumpBack(history.GetCurrentIndex()); });
    };
    // A backlog entry and a choice record taken now.
    vm().GetHistory()->Create(2);
    auto snapshot = [&] {
        ASSERT_TRUE(vm().GetHistory()->Advance());
        doc->GetChoiceHistory()->Add(flags(), *doc->GetCurrentStore());
    };
    auto stateFlags = [&] { return std::array<int, 3>{ValueFlag(53), ValueFlag(56), ValueFlag(57)}; };
    const struct {
        const char* name;
        std::function<void()> play;
        std::optional<std::array<int, 3>> flags;  // none: only the loads are checked
    } cases[] = {
        {"the continue slot deleted, an older save loaded, then an automatic save",
         [&] {
             MakeState(1);
             ASSERT_TRUE(saves().WriteSlot(1));
             ASSERT_TRUE(saves().WriteSlot(2));
             ASSERT_TRUE(saves().DeleteSlot(2));
             ASSERT_EQ(CodeOf([&] { loads().LoadSlot(1); }), CPelmorDoc::DOCUMENT_RESTORE);
             ASSERT_TRUE(saves().AutoSave());
         },
         std::array<int, 3>{1, 0, 0}},
        {"quick slot 100 deleted, then a jump back to a line after that quick save",
         [&] {
             ASSERT_TRUE(saves().QuickSave(1));
             snapshot();
             ASSERT_TRUE(saves().DeleteSlot(kFirstQuickSlot));
             ASSERT_EQ(jumpBack(), CPelmorDoc::DOCUMENT_RESTORE);
         },
         std::array<int, 3>{0, 0, 0}},
        {"quick slot 100 deleted, then back to a choice taken after that quick save",
         [&] {
             ASSERT_TRUE(saves().QuickSave(1));
             snapshot();
             ASSERT_TRUE(saves().WriteSlot(3));
             ASSERT_TRUE(saves().DeleteSlot(kFirstQuickSlot));
             ASSERT_EQ(Run(Make(FamilyCall(1, 5) + "end\n")), CPelmorDoc::DOCUMENT_RESTORE);
         },
         std::array<int, 3>{1, 1, 0}},
        {"an early automatic save loaded after later saves",
         [&] {
             ASSERT_TRUE(saves().AutoSave());
             ASSERT_TRUE(saves().QuickSave(1));
             ASSERT_TRUE(saves().WriteSlot(4));
             ASSERT_EQ(CodeOf([&] { loads().LoadPanel(kFirstAutoSlot); }), CPelmorDoc::DOCUMENT_RESTORE);
         },
         std::array<int, 3>{1, 1, 1}},
        {"a system file whose flags still offer deleted saves",
         [&] {
             ASSERT_TRUE(saves().WriteSlot(2));
             ASSERT_TRUE(saves().QuickSave(1));
             ASSERT_TRUE(saves().DeleteSlot(kFirstQuickSlot));
             FLAG_SET file0 = ReadFlagFile(0);
             file0.valueFlags[56] = file0.valueFlags[57] = SCRIPT_VALUE::Integer(1);
             std::vector<uint8_t> bytes;
             file0.Write(bytes);
             dir.Write("savedata/FLAG000", bytes);
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveSaveFiles();
        for (size_t i : {53, 56, 57}) flags().valueFlags[i] = SCRIPT_VALUE::Integer(0);
        std::fill(flags().tempBytes.begin(), flags().tempBytes.end(), 0);
        g_DialogScript = {};
        vm().GetHistory()->Reset();
        doc->GetChoiceHistory()->Clear();
        c.play();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(Messages().empty());
        const std::array<int, 3> offered = c.flags ? *c.flags : std::array<int, 3>{1, 0, 0};
        if (c.flags) {
            EXPECT_EQ(stateFlags(), *c.flags);
            const FLAG_SET file0 = ReadFlagFile(0);
            EXPECT_EQ((std::array<int, 3>{file0.valueFlags[53].value, file0.valueFlags[56].value,
                                          file0.valueFlags[57].value}),
                      *c.flags);
        }
        // A slot that is not offered (or whose record is empty) is refused by name.
        for (auto [flag, load] : {std::pair<int, std::function<void()>>{offered[1], [&] { loads().Continue(); }},
                                  {offered[2], [&] { loads().QuickLoad(); }}}) {
            EXPECT_EQ(CodeOf(load), flag ? CPelmorDoc::DOCUMENT_RESTORE : -1);
            const std::vector<std::string> shown = Messages();
            if (flag) {
                EXPECT_TRUE(shown.empty());
            } else {
                EXPECT_EQ(shown.size(), 1u);
                for (const std::string& text : shown)
                    EXPECT_NE(text.find("SaveData"), std::string::npos) << text;
                for (const std::string& text : shown)
                    EXPECT_NE(text.find(" が存在しません"), std::string::npos) << text;
            }
        }
    }
}
