/*
 * Exercises how the application object finds, reads, locks and saves its XML settings, mostly
 * inside a temporary game folder. A typical test writes its files first, calls StartApp to set the
 * program path and load the stores, then changes values, takes the instance lock and saves.
 * Message boxes collect in a shared recorder that Take empties, so a check sees just the boxes
 * raised since the previous Take. Whether a save reaches the disk depends on the lock: a copy that
 * obtained it writes, a copy that was refused leaves the file alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/pelmor_app.h"
#include "core/config_accessors.h"
#include "core/xml_document.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;
namespace rec = plat::message_box_recorder;

namespace {

// A lock name of this test process alone, so that parallel tests never meet.
std::string LockName(const char* test) { return std::string("vess-test-") + test + "-" + std::to_string(getpid()); }

// Clears boxes left by an earlier test before loading anything. The program path must be set
// before InitPaths, which looks for the files beside it; boxes raised while loading stay recorded
// for the caller to take.
void StartApp(CPelmorApp& app, const TempDir& dir) {
    rec::Take();
    app.SetProgramPath(dir.WindowsPath() + "vessrane");
    app.InitPaths();
}

}  // namespace

TEST(SettingsStoresTest, ReadsTheSampleGameFolder) {
    // The sample game is built beside the folder of the build's programs.
    std::string self = plat::ProgramFile();
    // A program at /b/tests/t gives /b/game. weakly_canonical accepts a path that does not exist,
    // so an unbuilt sample reaches the skip below instead of throwing.
    std::string game = std::filesystem::weakly_canonical(self.substr(0, self.rfind('/')) + "/../game").string();
    if (!std::filesystem::exists(game + "/FileInfo.xml")) GTEST_SKIP() << "sample game not built";
    CPelmorApp app;
    rec::Take();
    app.SetProgramPath(plat::WindowsPath(game + "/vessrane"));
    app.InitPaths();
    EXPECT_TRUE(rec::Take().empty());
    EXPECT_EQ(app.GetXmlVersion(), 1);
    EXPECT_EQ(app.GetFileInfoString("/GameFile/ScriptArchive/File"), "script.arc");
    // The fallback is 1 and the expected value 0, so this passes only if the value really came
    // from the file.
    EXPECT_EQ(app.GetFileInfoStore()->GetInt("/GameFile/MovieArchive/Encode", 1), 0);
    EXPECT_TRUE(app.GetInstallStore()->HasRoot());
    std::string installPath = app.GetInstallStore()->GetString("/InstallSetting/InstallPath", "");
    // Both paths must end in a separator, since the program name is appended directly in the next
    // check.
    EXPECT_EQ(installPath, app.GetProgramDirectory());
    EXPECT_EQ(app.GetInstallStore()->GetString("/InstallSetting/RunExe", ""), installPath + "vessrane");
}

TEST(SettingsStoresTest, MissingDataVersionFileIsReportedAndStartUpGoesOn) {
    TempDir dir;
    CPelmorApp app;
    StartApp(app, dir);
    auto boxes = rec::Take();
    // Exactly one box: the missing user configuration must not add a second.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Load Error:\n" + dir.WindowsPath() + "FileInfo.xml");
    EXPECT_EQ(app.GetXmlVersion(), 1);
    // The user configuration is missing too: silent, every setting at its default.
    EXPECT_EQ(app.GetConfigStore()->GetInt("/Config/Music/Volume", 75), 75);
    EXPECT_EQ(app.GetConfigString("/Config/Sound/OK", "ses_001.wav"), "ses_001.wav");
}

TEST(SettingsStoresTest, ConfigurationIsWrittenWholeOnceAtExit) {
    TempDir dir;
    dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><XmlVersion>2</XmlVersion></GameFile>\n");
    dir.Write("savedata/savedata.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<Config>\n\t<OneMes>1</OneMes>\n</Config>\n");
    // The player keeps the settings private; a save must not open them to others.
    chmod(dir.File("savedata/savedata.xml").c_str(), 0600);
    CPelmorApp app;
    StartApp(app, dir);
    EXPECT_TRUE(rec::Take().empty());
    EXPECT_EQ(app.GetXmlVersion(), 2);
    ASSERT_TRUE(app.LockInstance(LockName("first")));
    // The file has no Music element, so setting the volume has to create both the parent and the
    // child.
    app.GetConfigStore()->SetInt("/Config/Music/Volume", 40);
    // Nothing reaches the file before exit.
    EXPECT_EQ(dir.Read("savedata/savedata.xml").find("Music"), std::string::npos);
    app.ExitInstance();
    EXPECT_TRUE(app.SaveConfig());
    // The existing OneMes survives and the new branch is appended after it, indented with one tab
    // per level.
    EXPECT_EQ(dir.Read("savedata/savedata.xml"),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\n<Config>\n\t<OneMes>1</OneMes>\n"
              "\t<Music>\n\t\t<Volume>40</Volume>\n\t</Music>\n</Config>\n");
    struct stat st {};
    ASSERT_EQ(stat(dir.File("savedata/savedata.xml").c_str(), &st), 0);
    // The mask drops the file-type bits: a regular file's 0100600 becomes 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(rec::Take().empty());
}

TEST(SettingsStoresTest, SecondCopyStoppedByTheLockWritesNothing) {
    TempDir dir;
    dir.Write("savedata/savedata.xml", "<?xml?>\n<Config><OneMes>1</OneMes></Config>\n");
    const std::string original = dir.Read("savedata/savedata.xml");
    plat::InstanceLock first;
    // Held until the test ends, standing in for a running copy; two lock objects conflict even
    // within one process.
    ASSERT_TRUE(first.Acquire(LockName("second")));
    CPelmorApp second;
    StartApp(second, dir);
    EXPECT_FALSE(second.LockInstance(LockName("second")));
    second.GetConfigStore()->SetInt("/Config/OneMes", 0);
    second.ExitInstance();
    // Having nothing to write because the lock was refused counts as success, not as a failed
    // save.
    EXPECT_TRUE(second.SaveConfig());
    EXPECT_EQ(dir.Read("savedata/savedata.xml"), original);
}

TEST(SettingsStoresTest, DamagedConfigurationIsKeptAsideAndAFailedWriteReported) {
    TempDir dir;
    dir.Write("FileInfo.xml", "<?xml?>\n<GameFile></GameFile>\n");
    // The closing tag does not match OneMes, so parsing fails.
    dir.Write("savedata/savedata.xml", "<?xml?>\n<Config><OneMes>1</One>\n");
    CPelmorApp app;
    StartApp(app, dir);
    EXPECT_TRUE(rec::Take().empty());  // silent at start: defaults apply
    // The damaged text holds 1, so getting the fallback 0 shows that no half-read value was kept.
    EXPECT_EQ(app.GetConfigStore()->GetInt("/Config/OneMes", 0), 0);
    ASSERT_TRUE(app.LockInstance(LockName("damaged")));
    // The lock is released before saving, yet the save still writes: having obtained it once is
    // enough.
    app.UnlockInstance();
    EXPECT_TRUE(app.SaveConfig());
    // The unreadable bytes are preserved unchanged under the .bad name, while the regular name
    // receives a new file that parses.
    EXPECT_EQ(dir.Read("savedata/savedata.xml.bad"), "<?xml?>\n<Config><OneMes>1</One>\n");
    CXMLDocument written(dir.WindowsPath() + "savedata\\savedata.xml");
    EXPECT_TRUE(written.Load());

    // The save folder has gone: the write fails and says so.
    std::filesystem::remove_all(dir.File("savedata"));
    EXPECT_FALSE(app.SaveConfig());
    auto boxes = rec::Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(dir.WindowsPath() + "savedata\\savedata.xml"), std::string::npos);
}

TEST(SettingsStoresTest, ALockThatCannotBeMadeIsReportedButAnotherCopysIsNot) {
    TempDir dir;
    // Copied into a string because later setenv calls may invalidate the pointer. Unset and empty
    // are treated alike and both end as unset.
    std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    dir.Write("FileInfo.xml", "<?xml?>\n<GameFile></GameFile>\n");
    CPelmorApp app;
    StartApp(app, dir);
    const std::string name = LockName("unmakeable");
    struct Case {
        const char* what;
        std::string runtime;
    } cases[] = {
        {"no runtime folder", dir.File("gone")},
        {"a folder where the lock file goes", dir.Path()},
    };
    // The lock file's path follows this variable, so it is set before a directory is created at
    // that path; the directory blocks the second case. The first case's folder is never created.
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    std::filesystem::create_directories(plat::InstanceLock::LockFilePath(name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
        EXPECT_FALSE(app.LockInstance(name));
        auto boxes = rec::Take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(plat::InstanceLock::LockFilePath(name)), std::string::npos) << boxes[0].text;
        // The mask keeps the icon bits of the box type; 0x10 is the error icon.
        EXPECT_EQ(boxes[0].type & 0xF0, 0x10u);
    }
    // Held by another copy: silent.
    setenv("XDG_RUNTIME_DIR", dir.File("run").c_str(), 1);
    std::filesystem::create_directories(dir.File("run"));
    plat::InstanceLock other;
    ASSERT_TRUE(other.Acquire(name));
    EXPECT_FALSE(app.LockInstance(name));
    EXPECT_TRUE(rec::Take().empty());
    other.Release();
    // The earlier refusals leave the application able to take the lock once it is free.
    EXPECT_TRUE(app.LockInstance(name));
    app.UnlockInstance();
    if (savedRuntime.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}
