// Whole-file replacement: permissions kept, links written through, unfinished writes
// cleaned up, and every failing step reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/file.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;
namespace seam = plat::atomic_file_test;

namespace {

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicWriteTest : public testing::Test {
protected:
    void SetUp() override { seam::Reset(); }
    void TearDown() override { seam::Reset(); }
    TempDir dir;
};

}  // namespace

TEST_F(AtomicWriteTest, KeepsTheOldFilesPermissionsAndGivesANewOneTheUmasks) {
    dir.Write("private.xml", "old");
    chmod(dir.File("private.xml").c_str(), 0600);
    dir.Write("shared.xml", "old");
    chmod(dir.File("shared.xml").c_str(), 0664);
    ASSERT_TRUE(plat::WriteWholeFile(dir.File("private.xml"), "new", 3));
    ASSERT_TRUE(plat::WriteWholeFile(dir.File("shared.xml"), "new", 3));
    EXPECT_EQ(ModeOf(dir.File("private.xml")), 0600u);
    EXPECT_EQ(ModeOf(dir.File("shared.xml")), 0664u);
    EXPECT_EQ(dir.Read("private.xml"), "new");

    mode_t old = umask(077);
    bool written = plat::WriteWholeFile(dir.File("fresh.xml"), "x", 1);
    umask(027);
    written = written && plat::WriteWholeFile(dir.File("fresh2.xml"), "x", 1);
    umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(ModeOf(dir.File("fresh.xml")), 0600u);
    EXPECT_EQ(ModeOf(dir.File("fresh2.xml")), 0640u);
}

TEST_F(AtomicWriteTest, WritesThroughALinkToTheFileItNames) {
    std::filesystem::create_directories(dir.File("real"));
    dir.Write("real/cfg.xml", "old");
    chmod(dir.File("real/cfg.xml").c_str(), 0600);
    std::filesystem::create_symlink("real/cfg.xml", dir.File("cfg.xml"));
    std::filesystem::create_symlink("cfg.xml", dir.File("chain.xml"));  // a link to the link
    ASSERT_TRUE(plat::WriteWholeFile(dir.File("chain.xml"), "new", 3));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("cfg.xml")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("chain.xml")));
    EXPECT_EQ(dir.Read("real/cfg.xml"), "new");
    EXPECT_EQ(ModeOf(dir.File("real/cfg.xml")), 0600u);
    // The temporary file was made beside the real file, and is gone.
    EXPECT_EQ(Names(dir.File("real")), std::vector<std::string>{"cfg.xml"});
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"cfg.xml", "chain.xml", "real"}));

    // A link to a file not there yet makes that file.
    std::filesystem::create_symlink("real/later.xml", dir.File("later.xml"));
    ASSERT_TRUE(plat::WriteWholeFile(dir.File("later.xml"), "made", 4));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("later.xml")));
    EXPECT_EQ(dir.Read("real/later.xml"), "made");
}

TEST_F(AtomicWriteTest, TemporaryFilesOfKilledWritesGoWhenTheFolderIsNextWritten) {
    // Left by writes killed before their rename: nobody holds them.
    dir.Write("cfg.xml.tmpAb12Cd", "stale");
    dir.Write("SaveData001.dat.tmp9zZ9zZ", "stale");
    // Not of our naming.
    dir.Write("notes.tmp", "keep");
    dir.Write("cfg.xml.tmpAb12C", "keep");
    dir.Write("cfg.xml.tmp_b12Cd", "keep");
    // A write in progress holds its temporary file.
    plat::AtomicFile live;
    ASSERT_TRUE(live.Open(dir.File("live.xml")));
    ASSERT_TRUE(live.Write("live", 4));

    ASSERT_TRUE(plat::WriteWholeFile(dir.File("cfg.xml"), "new", 3));
    std::vector<std::string> names = Names(dir.Path());
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("live.xml.tmp", 0) == 0; }), 1);
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("live.xml.tmp", 0) == 0; }),
                names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cfg.xml", "cfg.xml.tmpAb12C", "cfg.xml.tmp_b12Cd", "notes.tmp"}));
    ASSERT_TRUE(live.Commit());
    EXPECT_EQ(dir.Read("live.xml"), "live");
}

TEST_F(AtomicWriteTest, EveryFailingStepIsReportedAndLeavesNoTemporaryFile) {
    dir.Write("cfg.xml", "old");
    // One write syncs the new file and its folder, once each.
    ASSERT_TRUE(plat::WriteWholeFile(dir.File("cfg.xml"), "one", 3));
    EXPECT_EQ(seam::FileSyncs(), 1);
    EXPECT_EQ(seam::FolderSyncs(), 1);

    struct Case {
        seam::Step step;
        int error;
        const char* after;  // the file's contents after the failed write
    } cases[] = {
        {seam::Step::kFileSync, EIO, "one"},
        {seam::Step::kFileClose, ENOSPC, "one"},
        // The rename has happened; what failed is making it last.
        {seam::Step::kFolderSync, EIO, "two"},
    };
    for (const Case& c : cases) {
        seam::FailNext(c.step, c.error);
        int error = 0;
        EXPECT_FALSE(plat::WriteWholeFile(dir.File("cfg.xml"), "two", 3, &error)) << static_cast<int>(c.step);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(dir.Read("cfg.xml"), c.after);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"cfg.xml"});
    }

    // A commit onto a folder's path fails and leaves nothing behind.
    std::filesystem::create_directories(dir.File("folder"));
    plat::AtomicFile f;
    ASSERT_TRUE(f.Open(dir.File("folder")));
    ASSERT_TRUE(f.Write("x", 1));
    EXPECT_FALSE(f.Commit());
    EXPECT_NE(f.LastError(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"cfg.xml", "folder"}));
}
