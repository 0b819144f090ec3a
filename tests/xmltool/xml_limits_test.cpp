// The reader against files made to hurt it: its memory grows with the file, a file past
// the size it takes is refused, and running out of memory is a reader's error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/xml_document.h"
#include "platform/path.h"
#include "tests/support/temp_dir.h"
#include "tools/xmltool/xml_tool.h"

using testing_support::TempDir;

// This suite's allocations fail from a given size on while a test asks for it, so that
// the reader meets a real std::bad_alloc. Everything else passes on to malloc, which the
// address sanitizer still watches.
namespace {
std::atomic<size_t> g_failFromSize{static_cast<size_t>(-1)};
}  // namespace

// The replacements pair malloc with free; the compiler cannot see that they are a pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    if (size >= g_failFromSize.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

struct Measured {
    int status = -1;     // exit status; -1 when the tool did not exit normally
    long maxKilobytes = 0;  // the most memory it held
};

// Runs "xmltool check FILE" in a process of its own and reads how much memory it took.
Measured CheckInItsOwnProcess(const std::string& file) {
    std::string self = plat::ProgramFile();
    std::string tool = self.substr(0, self.rfind('/')) + "/xmltool";
    Measured m;
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(tool.c_str(), "xmltool", "check", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return m;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m.maxKilobytes = usage.ru_maxrss;
    return m;
}

}  // namespace

TEST(XmlLimitsTest, HostileFilesLoadOrFailInLittleMemory) {
    TempDir dir;
    dir.Write("tiny.xml", "<?xml?>\n<a>1</a>\n");
    // A parent of a long name with thousands of children: a reader that keeps every
    // element's whole path needs gigabytes for it.
    const std::string longName(50000, 'A');
    std::string children;
    for (int i = 0; i < 7000; ++i) children += "<b></b>";
    dir.Write("paths.xml", "<?xml?>\n<" + longName + ">" + children + "</" + longName + ">\n");
    // One value as large as the reader takes, and one byte past that.
    const std::string head = "<?xml?>\n<a>", tail = "</a>\n";
    const size_t fill = CXMLDocument::kMaxFileSize - head.size() - tail.size();
    dir.Write("largest.xml", head + std::string(fill, 'x') + tail);
    dir.Write("toolarge.xml", head + std::string(fill + 1, 'x') + tail);

    Measured baseline = CheckInItsOwnProcess(dir.File("tiny.xml"));
    ASSERT_EQ(baseline.status, 0);
    struct Case {
        const char* file;
        int status;
    } cases[] = {{"paths.xml", 0}, {"largest.xml", 0}, {"toolarge.xml", 1}};
    for (const Case& c : cases) {
        Measured m = CheckInItsOwnProcess(dir.File(c.file));
        EXPECT_EQ(m.status, c.status) << c.file;
        EXPECT_LT(m.maxKilobytes - baseline.maxKilobytes, 64 * 1024) << c.file;
    }
}

TEST(XmlLimitsTest, AFileLargerThanTheReaderTakesIsRefusedAndKeptAside) {
    TempDir dir;
    dir.Write("c.xml", "<?xml?>\n<a>" + std::string(CXMLDocument::kMaxFileSize, 'x') + "</a>\n");
    CXMLDocument doc(dir.WindowsPath() + "c.xml");
    EXPECT_FALSE(doc.Load());
    EXPECT_EQ(doc.GetLoadMessage(), "XML ファイルが大きすぎます。");
    EXPECT_TRUE(doc.IsDamaged());
    // The player's file is never written over: it goes aside first.
    ASSERT_TRUE(doc.SetInt("/a", 1));
    ASSERT_TRUE(doc.Save());
    EXPECT_TRUE(dir.Exists("c.xml.bad"));
}

TEST(XmlLimitsTest, RunningOutOfMemoryIsTheReadersError) {
    TempDir dir;
    dir.Write("c.xml", "<?xml?>\n<a>" + std::string(600 * 1024, 'x') + "</a>\n");
    CXMLDocument doc(dir.WindowsPath() + "c.xml");
    g_failFromSize = 512 * 1024;
    bool loaded = doc.Load();
    g_failFromSize = static_cast<size_t>(-1);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(doc.GetLoadMessage(), "XML ファイルを読み込むメモリが足りません。");
    EXPECT_FALSE(doc.HasRoot());
    EXPECT_EQ(doc.GetInt("/a", 3), 3);
}
