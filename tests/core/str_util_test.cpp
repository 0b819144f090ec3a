/*
 * Checks the string, path and resource helpers, mostly on text where a double-byte character ends
 * in the byte of a backslash. CPath gives its directories either as a list, filled by Split and
 * read through Components, or as parts of the whole path. Positions and sizes are in bytes.
 */
#include <gtest/gtest.h>

#include "core/str_util.h"

TEST(FormatString, GrowsPastTheFirstBuffer) {
    std::string big(5000, 'x');
    // The result is 5000 + 2 = 5002 bytes, so the text has to be formatted again once the first
    // buffer proves too small.
    std::string s = FormatString("<%s>", big.c_str());
    EXPECT_EQ(s.size(), 5002u);
    EXPECT_EQ(s, "<" + big + ">");
    std::string t = "a";
    AppendFormat(t, "%d-%s", 7, big.c_str());
    EXPECT_EQ(t, "a7-" + big);
}

TEST(CPathTest, SplitKeepsDoubleByteCharacterWhoseSecondByteIsBackslash) {
    // 表 is 0x95 0x5C in Shift-JIS.
    CPath path("C:\\a\\表\\b\\file.txt");
    path.Split();
    ASSERT_EQ(path.Components().size(), 3u);
    EXPECT_EQ(path.Components()[0], "a");
    EXPECT_EQ(path.Components()[1], "表");
    EXPECT_EQ(path.Components()[2], "b");
}

TEST(CPathTest, SplitDropsEmptyAndUnterminatedComponents) {
    CPath path("/Config//SceneSkip");
    // Without the closing backslash SceneSkip would count as a file name and be dropped, as "b" is
    // below.
    path.AppendBackslash();
    path.Split();
    EXPECT_EQ(path.Components(), (std::vector<std::string>{"Config", "SceneSkip"}));
    CPath open("\\a\\b");  // "b" is a file name, not a component
    open.Split();
    EXPECT_EQ(open.Components(), (std::vector<std::string>{"a"}));
}

TEST(CPathTest, PartsAsSplitpathGivesThem) {
    CPath path("C:\\Games\\x\\game.exe");
    EXPECT_EQ(path.GetDrive(), "C:");
    EXPECT_EQ(path.GetDir(), "\\Games\\x\\");
    EXPECT_EQ(path.GetDirectory(), "C:\\Games\\x\\");
    EXPECT_EQ(path.GetFileName(), "game");
    EXPECT_EQ(path.GetExtension(), ".exe");
    CPath sjis("\\データ\\表.akb");  // the trailing 0x5C of 表 is no separator
    EXPECT_EQ(sjis.GetDir(), "\\データ\\");
    EXPECT_EQ(sjis.GetFileName(), "表");
}

TEST(FindSjisTest, NeverMatchesInsideADoubleByteCharacter) {
    EXPECT_EQ(FindSjis("表", "\\"), std::string::npos);
    EXPECT_EQ(FindSjis("a\\b", "\\"), 1u);
    EXPECT_EQ(FindSjis("abc", ""), 0u);
    // A needle longer than the text must give npos, not a read past its end.
    EXPECT_EQ(FindSjis("ab", "abc"), std::string::npos);
    EXPECT_EQ(FindSjis("表表", "表"), 0u);
    // A match is looked for at each character start: x takes byte 0, so the double-byte character
    // starts at 1.
    EXPECT_EQ(FindSjis("x表", "表"), 1u);
}

TEST(AppendBackslashTest, ChangesItsArgumentAndAnswersACopy) {
    std::string s = "C:\\x";
    EXPECT_EQ(AppendBackslash(s), "C:\\x\\");
    EXPECT_EQ(s, "C:\\x\\");
    EXPECT_EQ(AppendBackslash(s), "C:\\x\\");
    std::string empty;
    EXPECT_EQ(AppendBackslash(empty), "\\");
    // Only the last byte counts: a path ending in 表 already "ends" in 0x5C.
    std::string table = "C:\\表";
    EXPECT_EQ(AppendBackslash(table), "C:\\表");
}

TEST(LoadStringResourceTest, KnownAndMissingEntries) {
    EXPECT_EQ(LoadStringResource(110), "__T_O_R_B_E_L_I__");
    EXPECT_EQ(LoadStringResource(109), "man_01.html");
    EXPECT_EQ(LoadStringResource(4242), "");
}
