// Keyed value stores: their order and operations, the save-data file form, damaged and
// missing files, failed writes, and a writer killed in the middle of its saves.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/save_file_names.h"
#include "app/str_util.h"
#include "script/keyed_value_store.h"
#include "script/value_file.h"
#include "tests/script/script_fixture.h"

namespace {

KEYED_VALUES Record(uint32_t key, std::vector<SCRIPT_VALUE> values = {}) { return KEYED_VALUES{key, std::move(values)}; }

std::vector<uint32_t> Keys(const CKeyedValueStore& store) {
    std::vector<uint32_t> keys;
    for (const KEYED_VALUES& r : store.GetRecords()) keys.push_back(r.key);
    return keys;
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

}  // namespace

class KeyedValueStoreTest : public ScriptFixture {
protected:
    std::string SaveFile(unsigned n) { return dir.File("savedata/" + FormatString("SaveData%03u.dat", n)); }
};

TEST_F(KeyedValueStoreTest, RecordsStayUniqueAndInUnsignedKeyOrder) {
    CKeyedValueStore store;
    store.Set(Record(0xFFFF0000, {SCRIPT_VALUE::Integer(1)}));
    store.Set(Record(0x80000001));
    store.Set(Record(0x7FFF0002));
    store.Set(Record(0x00010000, {SCRIPT_VALUE::Integer(5)}));
    store.Set(Record(0x80000000));
    EXPECT_EQ(Keys(store), (std::vector<uint32_t>{0x00010000, 0x7FFF0002, 0x80000000, 0x80000001, 0xFFFF0000}));

    // A key that exists keeps its one record and takes the new values.
    store.Set(Record(0x00010000, {SCRIPT_VALUE::String("a"), SCRIPT_VALUE::Integer(2)}));
    ASSERT_EQ(store.GetRecords().size(), 5u);
    EXPECT_EQ(store.Find(0x00010000)->values, (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE::String("a"), SCRIPT_VALUE::Integer(2)}));

    std::vector<const KEYED_VALUES*> group;
    store.ListGroup(0x8000, group);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0]->Item(), 0);
    EXPECT_EQ(group[1]->Item(), 1);

    store.Erase(0x8000, 1);
    store.Erase(0x1234, 5);  // none: nothing happens
    store.EraseGroup(0x7FFF);
    EXPECT_EQ(Keys(store), (std::vector<uint32_t>{0x00010000, 0x80000000, 0xFFFF0000}));
    CKeyedValueStore copy;
    copy.Assign(store);
    EXPECT_EQ(copy, store);
}

TEST_F(KeyedValueStoreTest, FileFormAndSize) {
    CKeyedValueStore store;
    std::vector<uint8_t> bytes;
    store.Write(bytes);
    EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(store.GetSize(), 4u);

    bytes.clear();
    AppendValue(bytes, SCRIPT_VALUE::String("abc"));
    EXPECT_EQ(Bytes(bytes), std::string("\1\0\0\0\0\0\0\0\3\0\0\0abc", 15));

    // Fields are written as held: an integer's text and a string's integer too.
    store.Set(Record(0x00020001, {SCRIPT_VALUE(0, -2, "x"), SCRIPT_VALUE(1, 7, "")}));
    store.Set(Record(0xFFFF0000));
    bytes.clear();
    store.Write(bytes);
    EXPECT_EQ(Bytes(bytes), std::string("\2\0\0\0"
                                        "\1\0\2\0\2\0\0\0"
                                        "\0\0\0\0\xFE\xFF\xFF\xFF\1\0\0\0x"
                                        "\1\0\0\0\7\0\0\0\0\0\0\0"
                                        "\0\0\xFF\xFF\0\0\0\0",
                                        45));
    EXPECT_EQ(store.GetSize(), bytes.size());

    ASSERT_TRUE(store.SaveFile(GetSaveDataFileName(3)));
    EXPECT_EQ(dir.Read("savedata/SaveData003.dat"), Bytes(bytes));
    CKeyedValueStore loaded;
    loaded.Set(Record(5));
    ASSERT_TRUE(loaded.LoadFile(GetSaveDataFileName(3)));
    EXPECT_EQ(loaded, store);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(KeyedValueStoreTest, MissingFileLoadsEmptyAndDamagedFilesChangeNothing) {
    CKeyedValueStore store;
    store.Set(Record(1, {SCRIPT_VALUE::Integer(9)}));
    CKeyedValueStore before;
    before.Assign(store);

    CKeyedValueStore empty;
    empty.Set(Record(2));
    EXPECT_TRUE(empty.LoadFile(GetSaveDataFileName(7)));
    EXPECT_TRUE(empty.GetRecords().empty());
    EXPECT_TRUE(Messages().empty());

    // Every cut of a good file, and counts and lengths far past its end.
    CKeyedValueStore written;
    written.Set(Record(0x00030004, {SCRIPT_VALUE::String("text"), SCRIPT_VALUE::Integer(3)}));
    written.Set(Record(0x00030005));
    std::vector<uint8_t> good;
    written.Write(good);
    std::vector<std::string> damaged;
    for (size_t n = 0; n < good.size(); ++n) damaged.push_back(Bytes(good).substr(0, n));
    damaged.push_back(std::string("\xFF\xFF\xFF\xFF", 4));                          // 4 billion records
    damaged.push_back(std::string("\1\0\0\0\0\0\0\0\xFF\xFF\xFF\x0F", 12));          // a huge value count
    damaged.push_back(std::string("\1\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF", 24));  // text length
    for (const std::string& file : damaged) {
        dir.Write("savedata/SaveData008.dat", file);
        EXPECT_FALSE(store.LoadFile(GetSaveDataFileName(8))) << file.size();
        EXPECT_EQ(store, before);
        std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u) << file.size();
        EXPECT_NE(messages[0].find("SaveData008.dat は壊れているため読み込めません。"), std::string::npos) << messages[0];
    }

    // A file that is there but cannot be opened (a link to itself: ELOOP, also for root)
    // is no missing file: it is shown and the store stays as it was.
    std::filesystem::create_symlink("SaveData009.dat", SaveFile(9));
    EXPECT_FALSE(store.LoadFile(GetSaveDataFileName(9)));
    EXPECT_EQ(store, before);
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("SaveData009.dat を読み込めません。"), std::string::npos) << messages[0];
}

TEST_F(KeyedValueStoreTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    CKeyedValueStore store;
    store.Set(Record(1, {SCRIPT_VALUE::Integer(1)}));
    ASSERT_TRUE(store.SaveFile(GetSaveDataFileName(1)));
    const std::string old = dir.Read("savedata/SaveData001.dat");

    // The folder cannot take the temporary file.
    std::filesystem::permissions(dir.File("savedata"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool writable = access(dir.File("savedata").c_str(), W_OK) == 0;  // root writes anyway
    store.Set(Record(2));
    if (!writable) {
        EXPECT_FALSE(store.SaveFile(GetSaveDataFileName(1)));
        std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("SaveData001.dat が作成出来ません。\n"), std::string::npos) << messages[0];
        EXPECT_EQ(dir.Read("savedata/SaveData001.dat"), old);
    }
    std::filesystem::permissions(dir.File("savedata"), std::filesystem::perms::owner_all);

    // A save folder that is not a folder fails whoever runs the test.
    std::filesystem::remove_all(dir.File("savedata"));
    dir.Write("savedata", "a file");
    EXPECT_FALSE(store.SaveFile(GetSaveDataFileName(1)));
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(GetSaveDataFileName(1) + " が作成出来ません。\n", 0), 0u) << messages[0];
    EXPECT_EQ(dir.Read("savedata"), "a file");
}

TEST_F(KeyedValueStoreTest, KillingTheWriterLeavesTheEarlierSaveLoadable) {
    // Save k holds one record: its number and a large text of one letter, so a cut or
    // mixed file would show.
    constexpr size_t kText = 1 << 20;
    auto saveNumber = [](int32_t k) {
        CKeyedValueStore store;
        store.Set(Record(0x00010000, {SCRIPT_VALUE::Integer(k), SCRIPT_VALUE::String(std::string(kText, static_cast<char>('a' + k % 26)))}));
        return store;
    };
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const std::string name = GetSaveDataFileName(1);
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(done[0]);
        for (int32_t k = 1;; ++k) {
            if (!saveNumber(k).SaveFile(name)) _exit(1);
            char c = 1;
            if (write(done[1], &c, 1) != 1) _exit(1);
        }
    }
    close(done[1]);
    // Kill it once it has finished a few saves, while it works on the next.
    for (int finished = 0; finished < 5;) {
        char c;
        ASSERT_EQ(read(done[0], &c, 1), 1);
        ++finished;
    }
    kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    close(done[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    CKeyedValueStore loaded;
    ASSERT_TRUE(loaded.LoadFile(name));
    EXPECT_TRUE(Messages().empty());
    const KEYED_VALUES* record = loaded.Find(0x00010000);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->values.size(), 2u);
    const int32_t k = record->values[0].value;
    EXPECT_GE(k, 5);
    EXPECT_TRUE(loaded == saveNumber(k)) << "save " << k << " is not whole";
}
