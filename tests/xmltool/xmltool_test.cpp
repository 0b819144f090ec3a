/*
 * Runs the xmltool commands in-process through xmltool::Run, and once as a real child process,
 * over small XML files written to a temporary folder. The in-process tests compare output, error
 * text and exit code; the last one checks the exit status and the standard error stream of the
 * built program.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "platform/path.h"
#include "tests/support/temp_dir.h"
#include "tools/xmltool/xml_tool.h"

using testing_support::TempDir;

namespace {

struct Result {
    int code;
    std::string out, err;
};

Result Tool(std::vector<std::string> args) {
    Result r;
    r.code = xmltool::Run(args, r.out, r.err);
    return r;
}

}  // namespace

TEST(XmlToolTest, GetPrintsWhatTheProgramReads) {
    TempDir dir;
    // The bytes of Face are not valid UTF-8, so the first check below also shows that get hands a
    // value on without converting it.
    dir.Write("c.xml", "<?xml version=\"1.0\"?>\n<Config>\n\t<Empty></Empty>\n\t<Face>\x82\x6c\x82\x72</Face>\n</Config>\n");
    const std::string file = dir.File("c.xml");
    EXPECT_EQ(Tool({"get", file, "/Config/Face"}).out, "\x82\x6c\x82\x72\n");
    EXPECT_EQ(Tool({"get", file, "/Config/Empty", "d"}).out, "\n");  // empty, not the default
    EXPECT_EQ(Tool({"get", file, "/Config/None", "d"}).out, "d\n");
    EXPECT_EQ(Tool({"get", file, "Config/Face", "d"}).out, "d\n");  // no leading slash: never found
    // A file that does not exist still gives the default and status 0; the trouble shows in the
    // error text alone.
    Result missing = Tool({"get", dir.File("none.xml"), "/a", "7"});
    EXPECT_EQ(missing.code, 0);
    EXPECT_EQ(missing.out, "7\n");
    EXPECT_NE(missing.err, "");
}

TEST(XmlToolTest, CheckGivesTheReadersMessageAndLine) {
    TempDir dir;
    dir.Write("good.xml", "<?xml?>\n<a>1</a>\n");
    // The wrong closing tag stands on the fourth line while a is still open, hence the (4) and the
    // name a in the expected message.
    dir.Write("bad.xml", "<?xml?>\n<a>\n<b>1</b>\n</c>\n");
    Result good = Tool({"check", dir.File("good.xml")});
    EXPECT_EQ(good.code, 0);
    EXPECT_EQ(good.err, "");
    Result bad = Tool({"check", dir.File("bad.xml")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err, dir.File("bad.xml") + "(4): a " + std::string(reinterpret_cast<const char*>(u8"の終端子が見つかりません")) + "\n");
    EXPECT_EQ(Tool({"check", dir.File("none.xml")}).code, 1);
    // Too few operands give status 2, apart from the 1 of a file that fails the check.
    EXPECT_EQ(Tool({"check"}).code, 2);
    EXPECT_EQ(Tool({"get", "x"}).code, 2);
}

TEST(XmlToolTest, CommandExitCodes) {
    // Every program of the build lands in the same folder as this test.
    std::string self = plat::ProgramFile();
    std::string tool = self.substr(0, self.rfind('/')) + "/xmltool";
    TempDir dir;
    dir.Write("bad.xml", "<?xml version=1?>\n");
    std::string command = tool + " check " + dir.File("bad.xml") + " 2>" + dir.File("err.txt");
    int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS has a meaning only once WIFEXITED holds,
    // so this has to stop the test.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(dir.Read("err.txt").find("(1): XML"), std::string::npos);
}
