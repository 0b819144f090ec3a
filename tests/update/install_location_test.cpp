// The install-location check: which copy runs, and what the installation record may start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/pelmor_app.h"
#include "core/install_location.h"
#include "core/xml_document.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "platform/win_defs.h"
#include "tests/support/temp_dir.h"
#include "tests/update/update_test_support.h"

using testing_support::TempDir;
namespace rec = plat::message_box_recorder;

namespace {

const std::string kNotInstalled = "ゲームがインストールされていません。\n実行するためには、ゲームをインストールして下さい。";

// The values go in unescaped, so they must not hold "<" or "&". The declared encoding matches the
// Shift-JIS of the Windows paths the tests pass.
std::string Record(const std::string& installPath, const std::string& runExe) {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<InstallSetting>\n\t<InstallPath>" + installPath +
           "</InstallPath>\n\t<RunExe>" + runExe + "</RunExe>\n</InstallSetting>\n";
}

// Works byte by byte and so suits ASCII paths: the second byte of a Shift-JIS character can fall
// between a and z and would be changed too.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Sets up folders, an installation record and an application object, then runs the check on them.
// A test may call Check several times: the folder stays while the application object is replaced.
class InstallLocationTest : public testing::Test {
protected:
    // The running copy is in "running"; the installed one in "installed".
    bool Check(const std::string& record) {
        dir.Write("running/FileInfo.xml", "<?xml?>\n<GameFile></GameFile>\n");
        dir.Write("running/savedata/keep", "");
        // An empty record writes no file, but does not remove one left by an earlier Check, so a
        // test of the missing record has to try it first.
        if (!record.empty()) dir.Write("running/savedata/savedata_inst.xml", record);
        app = std::make_unique<CPelmorApp>();
        app->SetProgramPath(plat::WindowsPath(dir.File("running") + "/vessrane"));
        app->InitPaths();
        // Discards boxes recorded so far, so that what a test takes afterwards comes from the
        // check alone.
        rec::Take();
        return app->CheckInstallLocation();
    }
    std::string Running() const { return plat::WindowsPath(dir.File("running") + "/"); }
    std::string Installed() const { return plat::WindowsPath(dir.File("installed") + "/"); }
    void MakeInstalledProgram(const std::string& name) const {
        dir.Write(name, update_test::MarkerScript("installed"));
        chmod(dir.File(name).c_str(), 0755);
    }

    TempDir dir;
    std::unique_ptr<CPelmorApp> app;
};

// Three ways to have no usable record: no file, a closing tag that does not match, and text that
// is not XML. Each must end in exactly one error box.
TEST_F(InstallLocationTest, MissingOrBrokenRecordMeansNotInstalled) {
    for (const std::string& record : {std::string(), std::string("<?xml?>\n<InstallSetting><InstallPath>x</Install>"),
                                      std::string("not xml")}) {
        EXPECT_FALSE(Check(record));
        auto boxes = rec::Take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kNotInstalled);
        EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    }
}

TEST_F(InstallLocationTest, TheInstalledCopyGoesOn) {
    const std::string running = Running();
    // Letter case does not matter, nor a missing last backslash.
    for (const std::string& installPath : {running, Upper(running), running.substr(0, running.size() - 1)}) {
        // In the third round the path has no last backslash, so the program's name runs into the
        // folder's, as in "runningvessrane". The check still passes: once the folder is recognised
        // as the running one, the program named does not matter.
        EXPECT_TRUE(Check(Record(installPath, installPath + "vessrane"))) << installPath;
        EXPECT_TRUE(rec::Take().empty());
    }
    // Nor a link to the folder: the program must not start itself over and over.
    MakeInstalledProgram("running/vessrane");
    // The link gives the same folder under different text, so comparing the paths as strings would
    // not be enough. The program placed in the running folder would leave its mark if it were
    // started.
    std::filesystem::create_directory_symlink(dir.File("running"), dir.File("link"));
    const std::string link = plat::WindowsPath(dir.File("link") + "/");
    EXPECT_TRUE(Check(Record(link, link + "vessrane")));
    EXPECT_TRUE(rec::Take().empty());
    // A start would happen in another process, so its mark gets 200 ms to appear before its
    // absence counts.
    EXPECT_FALSE(update_test::WaitForFile(dir.File("running/updater-ran"), 200));
}

TEST_F(InstallLocationTest, DoubleByteCharactersAreComparedWhole) {
    // The second bytes of these two katakana are the letters "A" and "a".
    const std::string a = "\\games\\ア\\";
    const std::string b = "\\games\\ヂ\\";
    // "\games\" takes bytes 0 to 6, the character's first byte is 7 and its second is 8. These two
    // checks make sure that the literals really are in a double-byte encoding, without which the
    // comparison below would prove nothing.
    ASSERT_EQ(a[8], 'A');
    ASSERT_EQ(b[8], 'a');
    // Both characters share their first byte, so folding case byte by byte would turn "a" into "A"
    // and take two different folders for one.
    EXPECT_FALSE(SamePathIgnoringCase(a, b));
    EXPECT_TRUE(SamePathIgnoringCase("\\Games\\ア\\", "\\GAMES\\ア\\"));
}

TEST_F(InstallLocationTest, ACopyElsewhereStartsTheInstalledOneAndEnds) {
    MakeInstalledProgram("installed/vessrane");
    // False tells the caller to end; no box is expected, because the installed copy was started in
    // its place.
    EXPECT_FALSE(Check(Record(Installed(), Installed() + "vessrane")));
    EXPECT_TRUE(rec::Take().empty());
    // It runs in the installed folder.
    ASSERT_TRUE(update_test::WaitForFile(dir.File("installed/updater-ran"), 10000));

    // A name of its own, taken inside the installation.
    std::filesystem::remove(dir.File("installed/updater-ran"));
    // The first run's mark was removed above, or the wait below would be met at once. A bare name
    // has to be looked up in the installation folder, not in the running copy's.
    EXPECT_FALSE(Check(Record(Installed(), "vessrane")));
    EXPECT_TRUE(rec::Take().empty());
    EXPECT_TRUE(update_test::WaitForFile(dir.File("installed/updater-ran"), 10000));
}

TEST_F(InstallLocationTest, RunExeOutsideTheInstallationIsNeverStarted) {
    MakeInstalledProgram("installed/vessrane");
    MakeInstalledProgram("elsewhere/tool");
    // By its path this link lies inside the installation, but it resolves to the tool elsewhere,
    // so the check has to follow links before it compares.
    std::filesystem::create_symlink(dir.File("elsewhere/tool"), dir.File("installed/link"));
    const std::string elsewhere = plat::WindowsPath(dir.File("elsewhere") + "/");
    // Each pair is an InstallPath and a RunExe. Most of them would pass a plain comparison of
    // leading text or a mere test that the file exists, but not both together with links and ".."
    // resolved.
    const std::pair<std::string, std::string> cases[] = {
        {Installed(), elsewhere + "tool"},                  // another folder
        {Installed(), Installed() + "..\\elsewhere\\tool"}, // climbing out
        {Installed(), "..\\elsewhere\\tool"},
        {Installed(), Installed() + "link"},                // a link leading out
        {Installed(), Installed() + "missing"},             // nothing there
        {Installed(), Installed()},                         // the folder itself
        {Installed(), ""},
        {"", elsewhere + "tool"},                            // no installation named
        {"\\", elsewhere + "tool"},                          // the root holds everything
        {elsewhere + "missing\\", elsewhere + "missing\\tool"},
    };
    // Every pair must be refused with one box that names the program as the record gives it; the
    // trace tells which pair failed.
    for (const auto& [installPath, runExe] : cases) {
        SCOPED_TRACE(runExe);
        EXPECT_FALSE(Check(Record(installPath, runExe)));
        auto boxes = rec::Take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "インストールされたゲームを起動できませんでした。\n" + runExe);
    }
    // One wait after the loop covers late starts from all the pairs. The second check needs no
    // wait of its own, since the same 200 ms have passed for it.
    EXPECT_FALSE(update_test::WaitForFile(dir.File("elsewhere/updater-ran"), 200));
    EXPECT_FALSE(std::filesystem::exists(dir.File("installed/updater-ran")));
}

TEST(InstallLocationSampleGameTest, TheSampleGameIsItsOwnInstalledCopy) {
    std::string self = plat::ProgramFile();
    // The game's folder lies beside the test program's: "/b/tests/x" leads to "/b/tests/../game",
    // which becomes "/b/game".
    std::string game = std::filesystem::weakly_canonical(self.substr(0, self.rfind('/')) + "/../game").string();
    if (!std::filesystem::exists(game + "/savedata/savedata_inst.xml")) GTEST_SKIP() << "sample game not built";
    CPelmorApp app;
    app.SetProgramPath(plat::WindowsPath(game + "/vessrane"));
    app.InitPaths();
    rec::Take();
    // The record was written by the sample game's build, so this checks real data against the rule
    // that the copy in its recorded folder goes on without a box.
    EXPECT_TRUE(app.CheckInstallLocation());
    EXPECT_TRUE(rec::Take().empty());
    // The record's program is the game itself, inside its folder.
    std::string installPath = app.GetInstallStore()->GetString("/InstallSetting/InstallPath", "");
    // The resolved program comes back as a native path with its links followed, so the expected
    // path is made canonical as well before the two are compared.
    EXPECT_EQ(ResolveInstalledProgram(installPath, app.GetInstallStore()->GetString("/InstallSetting/RunExe", "")),
              std::filesystem::canonical(game + "/vessrane").string());
}

}  // namespace
