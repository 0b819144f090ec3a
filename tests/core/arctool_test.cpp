/*
 * Runs the archive tool as a separate process in a temporary folder and judges it by its exit
 * status, output and error text. Good archives are packed in each mode, then listed and read back
 * member by member, and the last is also opened with the game's own reader. Broken archives are
 * cut from a good one or assembled with a false index, and must be refused with a single line that
 * names the culprit.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/archive_file.h"
#include "platform/path.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"
#include "tools/arctool/arc_writer.h"

using testing_support::TempDir;

namespace {

using Result = testing_support::ToolResult;

Result RunTool(const TempDir& dir, const std::vector<std::string>& args) {
    return testing_support::RunTool("arctool", dir, args);
}

// The cast keeps the low eight bits: i = 9 gives 63 ^ 1 = 62, and i = 4095 gives 6. The first byte
// is zero, so a tool that treated members as C strings would lose the whole content.
std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 4096; ++i) s += static_cast<char>((i * 7) ^ (i >> 3));
    return s;
}

}  // namespace

TEST(ArctoolTest, PackListAndCatRoundTrip) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "the sample game's readme, line " + std::to_string(i % 13) + "\n";
    dir.Write("in/README.TXT", text);
    dir.Write("in/DATA.BIN", AllBytes());
    dir.Write("in/EMPTY.TXT", "");
    // The u8 prefix fixes the name as UTF-8, the form the tool takes on its command line and
    // prints in its listing.
    const char* japanese = reinterpret_cast<const char*>(u8"in/表.TXT");
    dir.Write(japanese, "kanji name");

    // The order matters, as the sizes are compared by index below: 0 is plain, 1 greedy, 2 and 3
    // literal. The last mode packs with --literal alone yet is read with --encode, because
    // --literal already implies the encoded form.
    struct Mode {
        std::vector<std::string> packOptions;
        std::vector<std::string> readOptions;
    } modes[] = {{{}, {}}, {{"--encode"}, {"--encode"}}, {{"--encode", "--literal"}, {"--encode"}}, {{"--literal"}, {"--encode"}}};
    std::vector<size_t> sizes;
    for (const Mode& m : modes) {
        std::vector<std::string> pack = {"pack"};
        pack.insert(pack.end(), m.packOptions.begin(), m.packOptions.end());
        for (std::string f : {"out.arc", "in/README.TXT", "in/DATA.BIN", "in/EMPTY.TXT"}) pack.push_back(f);
        pack.push_back(japanese);
        Result packed = RunTool(dir, pack);
        ASSERT_EQ(packed.status, 0) << packed.err;
        sizes.push_back(dir.Read("out.arc").size());

        std::vector<std::string> list = {"list"};
        list.insert(list.end(), m.readOptions.begin(), m.readOptions.end());
        list.push_back("out.arc");
        Result listed = RunTool(dir, list);
        ASSERT_EQ(listed.status, 0) << listed.err;
        // The listing is in name order although README.TXT was packed first, and it gives the
        // unpacked sizes, so the same text is expected in all four modes.
        EXPECT_EQ(listed.out, "DATA.BIN\t4096\nEMPTY.TXT\t0\nREADME.TXT\t" + std::to_string(text.size()) + "\n" +
                                  reinterpret_cast<const char*>(u8"表.TXT") + "\t10\n");

        for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
                 {"README.TXT", text}, {"DATA.BIN", AllBytes()}, {"EMPTY.TXT", ""}, {reinterpret_cast<const char*>(u8"表.TXT"), "kanji name"}}) {
            std::vector<std::string> cat = {"cat"};
            cat.insert(cat.end(), m.readOptions.begin(), m.readOptions.end());
            cat.push_back("out.arc");
            cat.push_back(name);
            Result r = RunTool(dir, cat);
            EXPECT_EQ(r.status, 0) << r.err;
            // Comparing inside EXPECT_TRUE makes a failure print the member's name instead of
            // thousands of binary bytes.
            EXPECT_TRUE(r.out == bytes) << name;
        }
    }
    // Greedy matching packs the text; literals alone cost a flag byte for every eight.
    EXPECT_LT(sizes[1], sizes[0]);
    // For the 4096 bytes of DATA.BIN alone, literals add 4096 / 8 = 512 flag bytes.
    EXPECT_GT(sizes[2], sizes[0]);
    EXPECT_EQ(sizes[2], sizes[3]);

    // The game finds the members under their Shift-JIS names.
    CArchiveFile archive;
    // This is the archive the last mode left behind, so it is an encoded one.
    ASSERT_EQ(archive.OpenArchive(dir.WindowsPath() + "out.arc", true, true), 1);
    // The plain literal has to be compiled as Shift-JIS to match. The second byte of this kanji is
    // 0x5C, the backslash, so code that split names bytewise at backslashes would break it.
    EXPECT_EQ(archive.GetEntries().count("表.TXT"), 1u);
}

TEST(ArctoolTest, EncodedMembersOfEveryEdgeSizeListAndRead) {
    // Members that end in a literal after full references (uniform bytes of 18k + 1, a
    // single byte) have the most output their streams can give: the reader must take
    // them, from the greedy packer and from the literal one.
    TempDir dir;
    // A reference covers at most 18 bytes, so 145 = 8 × 18 + 1 needs at least nine items, one more
    // than a flag byte describes; 289 = 16 × 18 + 1 does the same after two full flag bytes. The
    // other sizes lie at or beside such limits.
    const size_t sizes[] = {1, 2, 18, 19, 37, 145, 146, 289};
    std::vector<std::string> files, lines;
    for (size_t size : sizes) {
        std::string name = "U" + std::to_string(size) + ".BIN";
        dir.Write("in/" + name, std::string(size, 'u'));
        files.push_back("in/" + name);
        lines.push_back(name + "\t" + std::to_string(size) + "\n");
    }
    // The index is ordered by name, as the reader keeps it.
    std::sort(lines.begin(), lines.end());
    // The dot sorts before the digits, so U1.BIN comes first, followed by U145, U146, U18, U19,
    // U2, U289 and U37.
    std::string expectedListing;
    for (const std::string& line : lines) expectedListing += line;

    for (const char* option : {"--encode", "--literal"}) {
        std::vector<std::string> pack = {"pack", option, "out.arc"};
        pack.insert(pack.end(), files.begin(), files.end());
        Result packed = RunTool(dir, pack);
        ASSERT_EQ(packed.status, 0) << packed.err;
        // Both packers write the same format, so --encode reads either.
        Result listed = RunTool(dir, {"list", "--encode", "out.arc"});
        ASSERT_EQ(listed.status, 0) << option << ": " << listed.err;
        EXPECT_EQ(listed.out, expectedListing) << option;
        for (size_t size : sizes) {
            Result r = RunTool(dir, {"cat", "--encode", "out.arc", "U" + std::to_string(size) + ".BIN"});
            EXPECT_EQ(r.status, 0) << option << " " << size << ": " << r.err;
            EXPECT_TRUE(r.out == std::string(size, 'u')) << option << " " << size;
        }
    }
}

TEST(ArctoolTest, BadInputEndsWithOneLineNamingTheFile) {
    TempDir dir;
    dir.Write("A.TXT", "some text for a member");
    ASSERT_EQ(RunTool(dir, {"pack", "--encode", "good.arc", "A.TXT"}).status, 0);
    std::string good = dir.Read("good.arc");
    // Ten bytes end inside the index, whose single entry reaches to byte 22.
    dir.Write("cut.arc", good.substr(0, 10));
    dir.Write("short.arc", good.substr(0, good.size() - 4));  // the member's data runs past the end
    // What precedes the data of a one-member archive is 4 + 18 bytes; the rest is the packed
    // stream, reused below under indexes made by hand.
    std::string stream = good.substr(4 + 18);
    // The index states the shortened length, so the archive's layout is consistent and the fault
    // appears only on unpacking. The 22 is the text's true length and merely happens to equal the
    // data's offset, 4 + 18.
    dir.Write("lzss.arc", arctool::AssembleArchive({{"A.TXT", static_cast<uint32_t>(stream.size() - 2), 22, 4 + 18}},
                                                   std::vector<uint8_t>(stream.begin(), stream.end() - 2)));
    // Here the stream is whole but the index claims 0x7FFFFFFF unpacked bytes, which so few packed
    // ones can't give. Listing alone must refuse it.
    dir.Write("huge.arc", arctool::AssembleArchive({{"A.TXT", static_cast<uint32_t>(stream.size()), 0x7FFFFFFF, 4 + 18}},
                                                   std::vector<uint8_t>(stream.begin(), stream.end())));

    // Each case pairs a command line with the words its error line must contain: the archive and,
    // where one is at fault, the member, or else the bad option, command or usage.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> mentions;
    } cases[] = {
        {{"list", "missing.arc"}, {"missing.arc"}},
        {{"list", "cut.arc"}, {"cut.arc"}},
        {{"list", "short.arc"}, {"short.arc", "A.TXT"}},
        {{"list", "--encode", "huge.arc"}, {"huge.arc", "A.TXT"}},
        {{"cat", "--encode", "lzss.arc", "A.TXT"}, {"lzss.arc", "A.TXT"}},
        {{"cat", "good.arc", "B.TXT"}, {"good.arc", "B.TXT"}},
        {{"pack", "new.arc", "A.TXT", "nothere.txt"}, {"nothere.txt"}},
        {{"pack", "nofolder/new.arc", "A.TXT"}, {"nofolder/new.arc"}},
        {{"pack", "new.arc", "A.TXT", "A.TXT"}, {"A.TXT"}},
        {{"list"}, {"usage"}},
        {{"list", "--fast", "good.arc"}, {"--fast"}},
        {{"unpack", "good.arc"}, {"unpack"}},
        {{}, {"usage"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        Result r = RunTool(dir, c.args);
        EXPECT_EQ(r.status, 1) << shown;
        // Exactly one line break means one finished line, with no second message after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << ": " << r.err;
        for (const std::string& m : c.mentions) EXPECT_NE(r.err.find(m), std::string::npos) << shown << ": " << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
    // Two of the cases name new.arc and fail on a missing input or a repeated member; neither may
    // leave a partial archive.
    EXPECT_FALSE(dir.Exists("new.arc"));
}
