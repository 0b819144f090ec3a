/*
 * Drives CFile against real files in a temporary folder and checks what reaches the disk as well
 * as what the calls return. Names go in with a Windows-style path from TempDir, and the test
 * folder is then read back without CFile. A file opened with CREATE_ALWAYS gets its new contents
 * only at a successful Close, while the other dispositions tried here change the file itself. Two
 * tests alter things outside the folder, a process-wide size limit and a child process, and undo
 * them before their expectations run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "core/file.h"
#include "platform/path.h"
#include "platform/sync.h"
#include "platform/win_defs.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;

namespace {

// Counts directory entries without descending. A temporary file left beside the real one would
// raise the count from 1 to 2.
size_t FilesIn(const TempDir& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++n;
    return n;
}

}  // namespace

TEST(CFileTest, ReadsSeeksAndDuplicatesThroughWindowsNames) {
    TempDir dir;
    dir.Write("Save/FLAG000", "0123456789");
    CFile file;
    // The name in the game's form, with a case that differs from the file's.
    ASSERT_TRUE(file.OpenRead(dir.WindowsPath() + "save\\flag000"));
    char buffer[16] = {};
    ASSERT_TRUE(file.Read(buffer, 4));
    EXPECT_EQ(file.GetCount(), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Three back from the end of ten bytes is position 7, so only "789" is left for the 16-byte
    // read that follows.
    EXPECT_TRUE(file.Seek(-3, FILE_END));
    EXPECT_EQ(file.Tell(), 7u);
    ASSERT_TRUE(file.Read(buffer, 16));
    EXPECT_EQ(file.GetCount(), 3u);  // a short read at the end still succeeds
    EXPECT_EQ(file.GetSize(), 10u);
    plat::File copy = file.DuplicateHandle();
    ASSERT_TRUE(copy.IsOpen());
    // The arguments are size, then offset: two bytes from offset 5 are "56", even though reading
    // through the original has reached the end.
    EXPECT_EQ(copy.ReadAt(buffer, 2, 5), 2);
    EXPECT_EQ(std::string(buffer, 2), "56");
    // "year.mm.dd hh:mm:ss" with the hour padded by a space.
    std::string time = file.GetTimeText();
    // The time fields start at -1 because 0 is a valid hour, minute or second. The scan skips a
    // padding space, so the length check (10 + 1 + 8 = 19) is what catches a missing one.
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    EXPECT_EQ(std::sscanf(time.c_str(), "%4d.%2d.%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second), 6) << time;
    EXPECT_EQ(time.size(), 19u) << time;
    EXPECT_GE(year, 2020);
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());  // closing nothing is fine
    EXPECT_FALSE(file.OpenRead(dir.WindowsPath() + "missing"));
    EXPECT_FALSE(file.IsOpen());
}

TEST(CFileTest, CreateAlwaysReplacesTheFileOnlyWhenClosed) {
    TempDir dir;
    dir.Write("config.xml", "old");
    std::string name = dir.WindowsPath() + "config.xml";
    {
        CFile file;
        ASSERT_TRUE(file.OpenWrite(name, CREATE_ALWAYS));
        ASSERT_TRUE(file.Write("new text", 8));
        EXPECT_EQ(file.GetCount(), 8u);
        EXPECT_EQ(dir.Read("config.xml"), "old");  // not yet
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(dir.Read("config.xml"), "new text");
    {
        // Abandoned before Close: the file stays as it was, no temporary file remains.
        CFile file;
        ASSERT_TRUE(file.OpenWrite(name, CREATE_ALWAYS));
        ASSERT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ(dir.Read("config.xml"), "new text");
    EXPECT_EQ(FilesIn(dir), 1u);

    // A new file is made too; a folder that does not exist fails the open.
    CFile fresh;
    ASSERT_TRUE(fresh.OpenWrite(dir.WindowsPath() + "sel001", CREATE_ALWAYS));
    // Nothing was written, yet Close still has to bring the empty file into being.
    ASSERT_TRUE(fresh.Close());
    EXPECT_TRUE(dir.Exists("sel001"));
    EXPECT_FALSE(fresh.OpenWrite(dir.WindowsPath() + "nowhere\\x", CREATE_ALWAYS));
}

TEST(CFileTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    TempDir dir;
    dir.Write("SaveData001.dat", "the player's save");
    // Make writes past 64 bytes fail with EFBIG, as a full disk would fail them.
    signal(SIGXFSZ, SIG_IGN);
    // The default action of SIGXFSZ ends the process, so it has to be ignored before a write can
    // come back with an error.
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit drops; the hard limit stays, so the process may raise the soft one again
    // afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    CFile file;
    ASSERT_TRUE(file.OpenWrite(dir.WindowsPath() + "SaveData001.dat", CREATE_ALWAYS));
    std::string big(200, 'x');
    bool wrote = file.Write(big.data(), static_cast<uint32_t>(big.size()));
    bool closed = file.Close();
    // The limit covers the whole process, so it is restored before any expectation can print or
    // return early.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(wrote);
    EXPECT_NE(file.GetLastError(), 0);
    // Close must report the earlier failure too and not put the partial data in place of the old
    // save.
    EXPECT_FALSE(closed);
    EXPECT_EQ(dir.Read("SaveData001.dat"), "the player's save");
    EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(CFileTest, OtherDispositionsWriteInPlace) {
    TempDir dir;
    std::string name = dir.WindowsPath() + "thm001";
    CFile file;
    EXPECT_FALSE(file.OpenWrite(name, OPEN_EXISTING));
    ASSERT_TRUE(file.OpenWrite(name, CREATE_NEW));
    ASSERT_TRUE(file.Write("abcdef", 6));
    ASSERT_TRUE(file.Close());
    EXPECT_FALSE(file.OpenWrite(name, CREATE_NEW));
    ASSERT_TRUE(file.OpenWrite(name, OPEN_EXISTING));
    ASSERT_TRUE(file.Write("XY", 2));
    ASSERT_TRUE(file.Close());
    // Two bytes replace "ab" at the start and "cdef" stays, because OPEN_EXISTING does not shorten
    // the file.
    EXPECT_EQ(dir.Read("thm001"), "XYcdef");
    ASSERT_TRUE(file.OpenWrite(name, TRUNCATE_EXISTING));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(dir.Read("thm001"), "");
    EXPECT_FALSE(file.OpenWrite(name, 99));
}

TEST(CFileTest, ABusyFileIsTriedTenTimesThenTheOpenFails) {
    // A program that is running cannot be opened for writing: the open is tried again
    // ten times, 10 ms apart, and then fails.
    TempDir dir;
    std::filesystem::copy_file("/bin/sleep", dir.File("busy"));
    std::string busy = dir.File("busy");
    char* argv[] = {busy.data(), const_cast<char*>("10"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, busy.c_str(), nullptr, nullptr, argv, environ), 0);
    bool running = false;
    // Waits at most 200 × 10 ms = 2 s for the kernel to refuse write access, well within the
    // child's ten seconds of sleep.
    for (int i = 0; i < 200 && !running; ++i) {
        int fd = open(busy.c_str(), O_WRONLY | O_CLOEXEC);
        running = fd < 0 && errno == ETXTBSY;
        if (fd >= 0) close(fd);
        if (!running) plat::Sleep(10);
    }
    CFile file;
    auto start = std::chrono::steady_clock::now();
    bool opened = running && file.OpenWrite(dir.WindowsPath() + "busy", OPEN_EXISTING);
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The child is ended and reaped before the assertions, since a failing ASSERT leaves the test
    // at once.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(running);
    EXPECT_FALSE(opened);
    EXPECT_EQ(file.GetLastError(), ETXTBSY);
    // Ten attempts have nine gaps of 10 ms between them, hence at least 90 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(90));
}
