#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/file.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;

TEST(SjisTest, RoundTripsJapaneseText) {
    std::string sjis = "表示テスト";  // compiled as Shift-JIS
    std::string utf8 = plat::SjisToUtf8(sjis);
    EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"表示テスト"));
    EXPECT_EQ(plat::Utf8ToSjis(utf8), sjis);
    EXPECT_EQ(plat::SjisToUtf32("aア"), std::u32string(U"aア"));
    bool ok = true;
    // Kept out of the macro: the assertion's text is compiled to Shift-JIS, which has no emoji.
    const char* emoji = reinterpret_cast<const char*>(u8"a😀b");
    EXPECT_EQ(plat::Utf8ToSjis(emoji, &ok), "a?b");
    EXPECT_FALSE(ok);
    // A lone lead byte at the very end is no character; it becomes U+FFFD.
    EXPECT_EQ(plat::SjisToUtf8("a\x95"), std::string("a") + reinterpret_cast<const char*>(u8"\uFFFD"));
}

TEST(NativePathTest, ConvertsSeparatorsAfterDecoding) {
    TempDir dir;
    dir.Write(reinterpret_cast<const char*>(u8"表/Data.ARC"), "x");
    std::string windows = dir.WindowsPath() + "表\\data.arc";
    // The trailing 0x5C of 表 must not split the name; case is ignored per component.
    EXPECT_EQ(plat::NativePath(windows), dir.File(reinterpret_cast<const char*>(u8"表/Data.ARC")));
    // A missing file keeps the resolved folder and its own name as written.
    EXPECT_EQ(plat::NativePath(dir.WindowsPath() + "表\\new.txt"), dir.File(reinterpret_cast<const char*>(u8"表/new.txt")));
    EXPECT_EQ(plat::NativePath("C:\\x\\y"), "/x/y");
    EXPECT_EQ(plat::WindowsPath(reinterpret_cast<const char*>(u8"/a/表/b")), "\\a\\表\\b");
}

TEST(NativePathTest, SafeRelativeNames) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"a.akb", true},        {"sub\\a.akb", true},   {"表.akb", true},      {"..\\a", false},
        {"a\\..\\b", false},    {"..", false},          {"\\abs", false},      {"/abs", false},
        {"C:x", false},         {"*.akb", false},       {"a?b", false},        {"", false},
        {"..a", true},          {"a..", true},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::IsSafeRelativeName(c.name), c.safe) << c.name;
}

TEST(AtomicFileTest, ReplacesWholeOrNotAtAll) {
    TempDir dir;
    dir.Write("cfg.xml", "old");
    {
        plat::AtomicFile f;
        ASSERT_TRUE(f.Open(dir.File("cfg.xml")));
        ASSERT_TRUE(f.Write("new-", 4));
        EXPECT_EQ(dir.Read("cfg.xml"), "old");  // nothing visible before the commit
        // dropped without Commit
    }
    EXPECT_EQ(dir.Read("cfg.xml"), "old");
    EXPECT_TRUE(plat::WriteWholeFile(dir.File("cfg.xml"), "new", 3));
    EXPECT_EQ(dir.Read("cfg.xml"), "new");
    // No temporary files are left behind.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++entries;
    EXPECT_EQ(entries, 1);
    int error = 0;
    EXPECT_FALSE(plat::WriteWholeFile(dir.File("missing/cfg.xml"), "x", 1, &error));
    EXPECT_EQ(error, ENOENT);
}

TEST(FileTest, ReadAtDoesNotMoveThePosition) {
    TempDir dir;
    dir.Write("f", "0123456789");
    plat::File f;
    ASSERT_TRUE(f.OpenRead(dir.File("f")));
    char buf[4] = {};
    EXPECT_EQ(f.Read(buf, 2), 2);
    EXPECT_EQ(f.ReadAt(buf, 3, 5), 3);
    EXPECT_EQ(std::string(buf, 3), "567");
    EXPECT_EQ(f.Tell(), 2);
    EXPECT_EQ(f.ReadAt(buf, 4, 8), 2);  // short at the end
    EXPECT_EQ(f.Size(), 10);
    plat::File dup = f.Duplicate();
    EXPECT_TRUE(dup.IsOpen());
    EXPECT_FALSE(f.OpenRead(dir.Path()));  // a folder is not a file
}
