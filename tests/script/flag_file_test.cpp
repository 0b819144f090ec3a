// The flag set's file form and the flag family: sizing, whole and range loads and stores
// with their bounds, the global-flag merge, clearing and filling, missing and damaged
// files, and the load that restarts the game.
#include "app/save_file_names.h"
#include "app/str_util.h"
#include "script/func_flag.h"
#include "script/value_file.h"
#include "tests/script/script_fixture.h"

namespace {

std::vector<uint8_t> FileOf(const FLAG_SET& set) {
    std::vector<uint8_t> bytes;
    set.Write(bytes);
    return bytes;
}

FLAG_SET Parse(const std::string& bytes) {
    FLAG_SET set;
    CValueReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(set.Read(reader)) << reader.GetError();
    return set;
}

}  // namespace

class FlagFileTest : public ScriptFixture {
protected:
    // Writes flag file n holding the set.
    void WriteFlagFile(unsigned n, const FLAG_SET& set) {
        dir.Write(FormatString("savedata/FLAG%03u", n), FileOf(set));
    }
    FLAG_SET ReadFlagFile(unsigned n) { return Parse(dir.Read(FormatString("savedata/FLAG%03u", n))); }
    static FLAG_SET Bytes(size_t count, uint8_t value) {
        FLAG_SET set;
        set.byteFlags.assign(count, value);
        return set;
    }
};

TEST_F(FlagFileTest, FileForm) {
    FLAG_SET empty;
    empty.scriptName = "start.mes";
    std::vector<uint8_t> bytes = FileOf(empty);
    ASSERT_EQ(bytes.size(), 952u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), std::string("start.mes\0", 10));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 260), std::vector<uint8_t>(250, 0));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 260, bytes.begin() + 264), (std::vector<uint8_t>{56, 0, 0, 0}));

    FLAG_SET full;
    full.scriptName = std::string(300, 'n');  // longer than the field: cut to 259 bytes
    full.byteFlags = {1, 2, 255};
    full.wordFlags = {0x1234, 0xFFFF};
    full.tempBytes = {9, 8, 7, 6, 5};
    full.systemVariables = {SCRIPT_VALUE::Integer(-1), SCRIPT_VALUE::String("sv")};
    full.valueFlags = {SCRIPT_VALUE(1, 3, "vf"), SCRIPT_VALUE(0, 0, "kept")};
    bytes = FileOf(full);
    EXPECT_EQ(bytes.size(), 260u + 4 + 12 + 14 + 4 + 3 + 4 + 4 + 4 + 14 + 16 + 4 + 5);
    EXPECT_EQ(bytes[259], 0);
    FLAG_SET back = Parse(std::string(bytes.begin(), bytes.end()));
    full.scriptName.resize(259);
    EXPECT_EQ(back, full);

    // A name field of 260 bytes without a terminator reads as its first 259.
    std::fill(bytes.begin(), bytes.begin() + 260, 'm');
    EXPECT_EQ(Parse(std::string(bytes.begin(), bytes.end())).scriptName, std::string(259, 'm'));
}

TEST_F(FlagFileTest, FamilySizesSavesAndReadsWholeFiles) {
    ASSERT_EQ(Run(Make(FamilyCall(14, 0, {2000, 3, 4, 2}) + R"(
        push 5
        push 1999
        stbf
        pushs "v"
        push 1
        stvf
    )" + FamilyCall(14, 2, {2}) + R"(
        push 0
        push 1999
        stbf
    )" + FamilyCall(14, 12, {2}) + "end\n")),
              1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(flags().byteFlags.size(), 2000u);
    EXPECT_EQ(flags().byteFlags[1999], 5);  // read back from the file
    EXPECT_EQ(flags().byteFlags[0], 0);
    EXPECT_EQ(flags().wordFlags, std::vector<uint16_t>(3, 0));
    EXPECT_EQ(flags().tempBytes, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(flags().valueFlags, (std::vector<SCRIPT_VALUE>{{}, SCRIPT_VALUE::String("v")}));
    EXPECT_EQ(ReadFlagFile(2), flags());
    EXPECT_EQ(flags().scriptName, "test.mes");

    // Sizes keep what exists; a negative size is refused and changes nothing.
    CFuncFlag family;
    family.SetSizes(2001, 3, 4, 2);
    EXPECT_EQ(flags().byteFlags[1999], 5);
    family.SetSizes(10, -1, 4, 2);
    EXPECT_EQ(flags().byteFlags.size(), 2001u);
    EXPECT_EQ(Messages().size(), 1u);
    // Sizes up to the bound are made; one past it is refused, shown, and ends the script.
    family.SetSizes(2001, 3, CFuncFlag::kMaxFlagCount, 2);
    EXPECT_EQ(flags().tempBytes.size(), static_cast<size_t>(CFuncFlag::kMaxFlagCount));
    EXPECT_THROW(family.SetSizes(0, CFuncFlag::kMaxFlagCount + 1, 0, 0), CPelmorDoc::tagDOCUMENT_CODE);
    EXPECT_EQ(flags().wordFlags.size(), 3u);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FlagFileTest, RangeLoadsStopAtTheFlagStoreAndEndWithTheFile) {
    FLAG_SET file = Bytes(12, 7);
    file.wordFlags.assign(4, 0x101);
    WriteFlagFile(2, file);
    struct Case {
        int32_t start, count;
        std::vector<uint8_t> expected;
        size_t messages;
    } cases[] = {
        {0, 10, std::vector<uint8_t>(10, 7), 0},                 // start + count = the size: all, silently
        {5, 6, {0, 0, 0, 0, 0, 7, 7, 7, 7, 7}, 1},                // one more: shown, stops there
        {-1, 3, std::vector<uint8_t>(10, 0), 1},                  // before the start
        {8, 0, std::vector<uint8_t>(10, 0), 0},                   // nothing to copy
        {2, 2147483647, {0, 0, 7, 7, 7, 7, 7, 7, 7, 7}, 1},       // a count that would wrap
    };
    for (const Case& c : cases) {
        flags().byteFlags.assign(10, 0);
        CFuncFlag().LoadByteRange(2, c.start, c.count);
        EXPECT_EQ(flags().byteFlags, c.expected) << c.start << "+" << c.count;
        std::vector<std::string> messages = Messages();
        EXPECT_EQ(messages.size(), c.messages) << c.start << "+" << c.count;
        for (const std::string& m : messages) EXPECT_EQ(m, "フラグバッファを超えて読み込もうとしています");
    }

    // A store larger than the file: the file's end ends the copy without a word.
    flags().byteFlags.assign(20, 0);
    CFuncFlag().LoadByteRange(2, 10, 10);
    EXPECT_EQ(flags().byteFlags[11], 7);
    EXPECT_EQ(flags().byteFlags[12], 0);
    EXPECT_TRUE(Messages().empty());

    // Word ranges are bounded by the word flags.
    flags().wordFlags.assign(2, 0);
    CFuncFlag().LoadWordRange(2, 0, 3);
    EXPECT_EQ(flags().wordFlags, (std::vector<uint16_t>{0x101, 0x101}));
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FlagFileTest, RangeStoresWriteOnlyACompleteCopy) {
    FLAG_SET file = Bytes(8, 1);
    file.valueFlags = {SCRIPT_VALUE::Integer(1), SCRIPT_VALUE::Integer(2)};
    WriteFlagFile(3, file);
    const std::string before = dir.Read("savedata/FLAG003");
    flags().byteFlags.assign(6, 9);
    flags().valueFlags = {SCRIPT_VALUE::String("a"), SCRIPT_VALUE::String("b"), SCRIPT_VALUE::String("c")};

    CFuncFlag().StoreByteRange(3, 4, 3);  // 6 is past the flag store: nothing written
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(dir.Read("savedata/FLAG003"), before);

    CFuncFlag().StoreByteRange(3, 4, 0);  // nothing to copy: written back as it was
    EXPECT_EQ(dir.Read("savedata/FLAG003"), before);

    CFuncFlag().StoreByteRange(3, 2, 4);
    CFuncFlag().StoreValueRange(3, 1, 2);  // the file's two values end the copy
    EXPECT_TRUE(Messages().empty());
    FLAG_SET after = ReadFlagFile(3);
    EXPECT_EQ(after.byteFlags, (std::vector<uint8_t>{1, 1, 9, 9, 9, 9, 1, 1}));
    EXPECT_EQ(after.valueFlags, (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE::Integer(1), SCRIPT_VALUE::String("b")}));
}

TEST_F(FlagFileTest, GlobalFlagsMergeIntoTheSystemFile) {
    FLAG_SET system = Bytes(2000, 0);
    system.byteFlags[1200] = 9;
    system.tempBytes = {1, 2, 3};
    system.scriptName = "title.mes";
    WriteFlagFile(0, system);
    flags().byteFlags.assign(3000, 0);
    flags().byteFlags[1500] = 1;
    flags().byteFlags[10] = 5;
    flags().byteFlags[1200] = 4;
    flags().byteFlags[2500] = 3;  // beyond the file's flags

    ASSERT_EQ(Run(Make(FamilyCall(14, 11, {0}) + "end\n")), 1);
    FLAG_SET merged = ReadFlagFile(0);
    EXPECT_EQ(merged.byteFlags.size(), 2000u);
    EXPECT_EQ(merged.byteFlags[1500], 1);
    EXPECT_EQ(merged.byteFlags[10], 0);  // below 1000: the file's own
    EXPECT_EQ(merged.byteFlags[1200], 9);
    system.byteFlags[1500] = 1;
    EXPECT_EQ(merged, system);
    EXPECT_TRUE(Messages().empty());

    // Without a system file there is nothing to merge into, and none is made.
    EXPECT_FALSE(CFuncFlag().MergeGlobalFlags(5, nullptr));
    EXPECT_FALSE(dir.Exists("savedata/FLAG005"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FlagFileTest, MissingAndDamagedFilesLeaveTheTargetAlone) {
    flags().byteFlags = {4, 5};
    const FLAG_SET before = flags();
    EXPECT_FALSE(CFuncFlag().LoadFlagFile(9, nullptr));
    EXPECT_EQ(Messages(), std::vector<std::string>{GetFlagFileName(9) + " が存在しません"});

    std::string good;
    {
        std::vector<uint8_t> bytes = FileOf(Bytes(3, 1));
        good.assign(bytes.begin(), bytes.end());
    }
    for (size_t cut : {size_t{0}, size_t{259}, size_t{300}, good.size() - 1}) {
        dir.Write("savedata/FLAG009", good.substr(0, cut));
        EXPECT_FALSE(CFuncFlag().LoadFlagFile(9, nullptr)) << cut;
        EXPECT_EQ(flags(), before);
        std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(GetFlagFileName(9) + " は壊れているため読み込めません。\n", 0), 0u) << messages[0];
    }
    // A count far past the end is refused before anything is sized.
    std::string huge = good.substr(0, 260) + std::string("\xFF\xFF\xFF\x7F", 4);
    dir.Write("savedata/FLAG009", huge);
    EXPECT_FALSE(CFuncFlag().LoadFlagFile(9, nullptr));
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(flags(), before);
}

TEST_F(FlagFileTest, ClearAndFill) {
    flags().byteFlags = {1, 2, 3, 4};
    flags().wordFlags = {5};
    flags().tempBytes = {6};
    flags().valueFlags = {SCRIPT_VALUE::String("text"), SCRIPT_VALUE::Integer(8)};
    ASSERT_EQ(Run(Make(FamilyCall(14, 13) + FamilyCall(14, 14, {-2, 3, 0x1FF}) + FamilyCall(14, 14, {3, 99, 7}) + "end\n")), 1);
    EXPECT_EQ(flags().byteFlags, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 7}));
    EXPECT_EQ(flags().wordFlags, std::vector<uint16_t>{0});
    EXPECT_EQ(flags().tempBytes, std::vector<uint8_t>{0});
    EXPECT_EQ(flags().valueFlags, (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE(0, 0, "text"), SCRIPT_VALUE(0, 0, "")}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FlagFileTest, LoadingAFileRestartsItsScript) {
    PackScripts({{"A.MES", FamilyCall(14, 1, {4}) + "end\n"}, {"B.MES", "push 1\nend\n"}});
    FLAG_SET saved = Bytes(2, 6);
    saved.scriptName = "b.mes";
    WriteFlagFile(4, saved);
    std::shared_ptr<CScript> a = doc->LoadScript("a.mes");
    std::weak_ptr<CScript> replaced = a;
    EXPECT_EQ(Run(a), CPelmorDoc::DOCUMENT_RESTORE);
    a.reset();
    EXPECT_TRUE(replaced.expired());  // the script it replaced is let go
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "b.mes");
    EXPECT_EQ(doc->GetCurrentScript()->GetPc(), 0u);
    EXPECT_EQ(doc->GetLoadedScripts().size(), 1u);
    EXPECT_EQ(flags(), saved);

    // Without its file there is nothing to restart.
    ASSERT_EQ(Run(Make(FamilyCall(14, 1, {5}) + "end\n")), 1);
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetFlagFileName(5) + " が存在しません(0)\ntest.mes");
}
