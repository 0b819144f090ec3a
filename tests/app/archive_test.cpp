#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "app/archive_file.h"
#include "app/archive_host.h"
#include "app/archive_manager.h"
#include "app/exceptions.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "tests/support/temp_dir.h"
#include "tools/arctool/arc_writer.h"

using arctool::Packing;
using testing_support::TempDir;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The document as far as the archive sets see it.
class TestHost : public IArchiveHost {
public:
    CArchiveFile* update = nullptr;
    CArchiveFile* GetUpdateArchive() override { return update; }
    std::string FormatError(const std::string& message) override { return message + "(12)\na.mes"; }
};

// Each test runs in a folder of its own, which is the program folder: archive names and
// loose files are relative to it, as in the game.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
        plat::message_box_recorder::Take();
    }
    void TearDown() override {
        SetArchiveHost(nullptr);
        std::filesystem::current_path(oldDirectory_);
    }

    void Pack(const std::string& file, const std::vector<std::pair<std::string, std::string>>& members,
              Packing packing = Packing::Raw) {
        std::vector<arctool::Member> list;
        for (const auto& [name, text] : members) list.push_back({name, ToBytes(text)});
        Bytes archive;
        ASSERT_TRUE(arctool::BuildArchive(list, packing, archive, nullptr));
        dir_.Write(file, archive);
    }

    // The usual read of a member: open, size, read, close.
    static std::string ReadMember(CArchiveManager& set, const std::string& name) {
        set.OpenFile(name);
        std::string bytes(set.GetSize(), '\0');
        set.ReadAll(bytes.data(), static_cast<uint32_t>(bytes.size()));
        set.CloseFile();
        return bytes;
    }

    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& r : plat::message_box_recorder::Take()) texts.push_back(r.text);
        return texts;
    }

    TempDir dir_;
    std::filesystem::path oldDirectory_;
};

template <typename Exception, typename F>
std::string ThrownText(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        if constexpr (std::is_same_v<Exception, CString>)
            return e;
        else
            return e.GetText();
    }
    return "(nothing thrown)";
}

}  // namespace

TEST_F(ArchiveTest, TheLastNamedArchiveIsSearchedFirst) {
    for (Packing packing : {Packing::Raw, Packing::Lzss}) {
        bool encode = packing != Packing::Raw;
        Pack("a.arc", {{"SAME.TXT", "from a"}, {"ONLY_A.TXT", "only in a"}}, packing);
        Pack("b.arc", {{"SAME.TXT", "from b, which is longer"}}, packing);
        CArchiveManager set("a.arc;b.arc", encode, true);
        EXPECT_EQ(set.GetNames(), (std::vector<std::string>{"b.arc", "a.arc"}));
        EXPECT_EQ(ReadMember(set, "SAME.TXT"), "from b, which is longer");
        EXPECT_EQ(ReadMember(set, "only_a.txt"), "only in a");
        EXPECT_EQ(ThrownText<CString>([&] { set.OpenFile("none.txt"); }), "ファイルオープンエラー\nnone.txt");
        EXPECT_EQ(set.GetSize(), 0u);  // nothing is open after the failure
    }
}

TEST_F(ArchiveTest, ALooseFileWinsOverEveryArchiveAndIsReadAsItIs) {
    Pack("data.arc", {{"X.AKB", "packed member"}, {"Y.AKB", "y from data"}}, Packing::Lzss);
    Pack("update.arc", {{"X.AKB", "update member"}, {"Y.AKB", "y from update"}});
    CArchiveFile update;
    ASSERT_EQ(update.OpenArchive("update.arc", false, false), 1);
    TestHost host;
    host.update = &update;
    SetArchiveHost(&host);

    dir_.Write("X.AKB", "loose bytes, not LZSS");
    CArchiveManager set("data.arc", true, true);
    EXPECT_EQ(ReadMember(set, "x.akb"), "loose bytes, not LZSS");
    EXPECT_EQ(ReadMember(set, "Y.AKB"), "y from update");
    std::filesystem::remove("X.AKB");
    EXPECT_EQ(ReadMember(set, "X.AKB"), "update member");

    // Without the update archive the set's own member is read, decompressed.
    host.update = nullptr;
    EXPECT_EQ(ReadMember(set, "X.AKB"), "packed member");
    EXPECT_EQ(set.Exists("Y.AKB"), 1);
}

TEST_F(ArchiveTest, OpenUpperCasesTheNameButExistsDoesNot) {
    Pack("layer.arc", {{"BG01.AKB", "picture"}});
    CArchiveFile archive;
    ASSERT_EQ(archive.OpenArchive("layer.arc", false, true), 1);
    EXPECT_EQ(archive.OpenFile("bg01.akb"), 1);
    EXPECT_EQ(archive.GetSize(), 7u);
    EXPECT_FALSE(archive.Exists("bg01.akb"));
    EXPECT_TRUE(archive.Exists("BG01.AKB"));
    CArchiveManager set("layer.arc", false, false);
    EXPECT_EQ(set.Exists("bg01.akb"), 0);
    EXPECT_EQ(set.Exists("BG01.AKB"), 1);
    dir_.Write("bg01.akb", "loose");
    EXPECT_TRUE(archive.Exists("bg01.akb"));
    // A name that does not fit the 260-byte buffer is not opened at all.
    EXPECT_EQ(archive.OpenFile(std::string(260, 'A')), 0);
}

TEST_F(ArchiveTest, NameAndIndexBoundaries) {
    // Every lower-case letter is upper-cased, the last of them too.
    Pack("a.arc", {{"ZZ.TXT", "zz"}, {"AA.TXT", "aa"}});
    CArchiveFile archive;
    ASSERT_EQ(archive.OpenArchive("a.arc", false, true), 1);
    EXPECT_EQ(archive.OpenFile("zz.txt"), 1);
    EXPECT_EQ(archive.GetSize(), 2u);
    EXPECT_EQ(archive.OpenFile("aA.tXt"), 1);

    // A name fits the 260-byte buffer with its terminator: 259 bytes open a loose file
    // of that name, 260 bytes open nothing.
    std::string folders = std::string(120, 'D') + "/" + std::string(120, 'E');
    std::filesystem::create_directories(folders);
    std::string windowsFolders = std::string(120, 'D') + "\\" + std::string(120, 'E') + "\\";
    for (size_t length : {259, 260}) {
        std::string file = std::string(length - windowsFolders.size() - 4, 'F') + ".TXT";
        dir_.Write(folders + "/" + file, "deep");
        EXPECT_EQ(archive.OpenFile(windowsFolders + file), length < 260 ? 1 : 0) << length;
    }

    // An index whose only entry is one byte short of whole ends before that entry.
    Bytes index = arctool::EncodeIndex({{"X.TXT", 1, 1, 0}});
    index.pop_back();
    Bytes cut = {static_cast<uint8_t>(index.size()), 0, 0, 0};
    cut.insert(cut.end(), index.begin(), index.end());
    dir_.Write("cut.arc", cut);
    CArchiveFile cutArchive;
    ASSERT_EQ(cutArchive.OpenArchive("cut.arc", false, true), 1);
    EXPECT_TRUE(cutArchive.GetEntries().empty());
}

TEST_F(ArchiveTest, AnEmptyIndexOpensWithNoMembers) {
    dir_.Write("empty.arc", arctool::AssembleArchive({}, {}));
    CArchiveFile archive;
    ASSERT_EQ(archive.OpenArchive("empty.arc", true, true), 1);
    EXPECT_TRUE(archive.GetEntries().empty());
    EXPECT_EQ(archive.OpenFile("A.TXT"), 0);
    CArchiveManager set("empty.arc", true, true);
    EXPECT_EQ(set.GetArchiveCount(), 1u);
    EXPECT_EQ(ThrownText<CString>([&] { set.OpenFile("A.TXT"); }), "ファイルオープンエラー\nA.TXT");
}

TEST_F(ArchiveTest, MissingArchivesAndATrailingSemicolon) {
    Pack("a.arc", {{"A.TXT", "a"}});
    // Without throw on error a missing archive, even the empty name, is skipped silently.
    CArchiveManager quiet("a.arc;missing.arc;", false, false);
    EXPECT_EQ(quiet.GetNames(), (std::vector<std::string>{"", "missing.arc", "a.arc"}));
    EXPECT_EQ(quiet.GetArchiveCount(), 1u);
    EXPECT_EQ(ReadMember(quiet, "A.TXT"), "a");
    EXPECT_TRUE(BoxTexts().empty());
    // With it, the empty name after the semicolon is the first archive tried.
    EXPECT_EQ(ThrownText<CExecException>([] { CArchiveManager set("a.arc;", true, true); }), "ファイルが見つかりません\n");
    EXPECT_EQ(ThrownText<CExecException>([] { CArchiveManager set("gone.arc", true, true); }),
              "ファイルが見つかりません\ngone.arc");
    // One that is there but cannot be opened (here a link to itself) says why; without
    // throw on error it is skipped as a missing one is.
    std::filesystem::create_symlink("loop.arc", dir_.File("loop.arc"));
    EXPECT_EQ(ThrownText<CExecException>([] { CArchiveManager set("loop.arc", true, true); }),
              "アーカイブを開けません\nloop.arc\n" + plat::Utf8ToSjis(plat::ErrorText(ELOOP)));
    EXPECT_EQ(CArchiveManager("loop.arc", true, false).GetArchiveCount(), 0u);
    EXPECT_TRUE(BoxTexts().empty());
}

namespace {

struct Damage {
    const char* what;
    Bytes archive;
    bool encode;
    const char* message;  // thrown while opening, or "" when the archive opens
    const char* readMessage;  // thrown while reading X.TXT, or "" when that works
};

std::vector<Damage> DamagedArchives() {
    using arctool::AssembleArchive;
    using arctool::Entry;
    Bytes text = ToBytes("twelve bytes");
    std::vector<Damage> cases;

    cases.push_back({"header cut short", {0x10, 0x00}, false, "アーカイブのヘッダー情報が読み込めません\nbad.arc", ""});

    Bytes truncated = AssembleArchive({{"X.TXT", 12, 12, 0}, {"Y.TXT", 12, 12, 0}}, {});
    truncated.resize(30);  // the index says 36 bytes
    cases.push_back({"truncated index", truncated, false, "ファイル情報の読み込みに失敗しました\nbad.arc", ""});

    Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    cases.push_back({"index size past the end", huge, false, "ファイル情報の読み込みに失敗しました\nbad.arc", ""});

    uint32_t dataAt = 4 + 18;
    cases.push_back({"entry past the end", AssembleArchive({{"X.TXT", 13, 13, dataAt}}, text), false,
                     "X.TXT のデータがアーカイブの範囲外にあります\nbad.arc", ""});
    cases.push_back({"offset that wraps around", AssembleArchive({{"X.TXT", 0x20, 0x20, 0xFFFFFFF0u}}, text), false,
                     "X.TXT のデータがアーカイブの範囲外にあります\nbad.arc", ""});

    Bytes packed = arctool::LzssEncode(text.data(), text.size());
    uint32_t packedSize = static_cast<uint32_t>(packed.size());
    cases.push_back({"huge original size", AssembleArchive({{"X.TXT", packedSize, 0xFFFFFFF0u, dataAt}}, packed), true,
                     "X.TXT の展開後のサイズが正しくありません\nbad.arc", ""});
    // The original size means nothing in an archive without Encode.
    cases.push_back({"huge original size, raw", AssembleArchive({{"X.TXT", 12, 0xFFFFFFF0u, dataAt}}, text), false,
                     "", ""});

    Bytes cut(packed.begin(), packed.end() - 3);
    cases.push_back({"truncated LZSS stream",
                     AssembleArchive({{"X.TXT", static_cast<uint32_t>(cut.size()), 12, dataAt}}, cut), true, "",
                     "ファイルの展開に失敗しました\nX.TXT"});
    return cases;
}

}  // namespace

TEST_F(ArchiveTest, DamagedArchivesAreRefusedWithTheirName) {
    TestHost host;
    SetArchiveHost(&host);
    for (const Damage& d : DamagedArchives()) {
        SCOPED_TRACE(d.what);
        Pack("good.arc", {{"GOOD.TXT", "still here"}}, d.encode ? Packing::Lzss : Packing::Raw);
        dir_.Write("bad.arc", d.archive);
        CArchiveFile archive;
        std::string thrown;
        try {
            archive.OpenArchive("bad.arc", d.encode, true);
        } catch (const CString& text) {
            thrown = text;
        }
        EXPECT_EQ(thrown, d.message);
        EXPECT_EQ(archive.IsArchiveOpen(), thrown.empty());

        // In a set the message is shown in the script-error format; the archives opened
        // before the damaged one stay.
        CArchiveManager set("bad.arc;good.arc", d.encode, false);
        std::vector<std::string> boxes = BoxTexts();
        bool refusedQuietly = std::string(d.what) == "header cut short";
        if (thrown.empty() || refusedQuietly) {
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{thrown + "(12)\na.mes"});
        }
        EXPECT_EQ(ReadMember(set, "GOOD.TXT"), "still here");

        if (!thrown.empty()) continue;
        ASSERT_EQ(archive.OpenFile("X.TXT"), 1);
        std::string bytes(archive.GetSize(), '\0');
        std::string readError;
        try {
            archive.ReadAll(bytes.data(), static_cast<uint32_t>(bytes.size()));
        } catch (const CString& text) {
            readError = text;
        }
        EXPECT_EQ(readError, d.readMessage);
        if (readError.empty()) {
            EXPECT_EQ(bytes, "twelve bytes");
        }
    }
    // Without throw on error an unreadable header is no error at all.
    dir_.Write("bad.arc", Bytes{1, 2});
    CArchiveFile quiet;
    EXPECT_EQ(quiet.OpenArchive("bad.arc", false, false), 0);
}

TEST_F(ArchiveTest, AMemberThatIsNotOpenHasNoSizePositionOrHandle) {
    Pack("a.arc", {{"A.TXT", "a"}});
    CArchiveFile archive;
    ASSERT_EQ(archive.OpenArchive("a.arc", false, true), 1);
    EXPECT_EQ(archive.OpenFile("nope"), 0);
    char buffer[4];
    EXPECT_EQ(ThrownText<CString>([&] { archive.GetSize(); }), "ファイルサイズの取得に失敗しました\nNOPE");
    EXPECT_EQ(ThrownText<CString>([&] { archive.Tell(); }), "ファイルポインタの取得に失敗しました\nNOPE");
    EXPECT_EQ(ThrownText<CString>([&] { archive.DuplicateHandle(); }), "ファイルハンドルの取得に失敗しました\nNOPE");
    EXPECT_EQ(ThrownText<CString>([&] { archive.ReadAll(buffer, 4); }), "ファイルの読み込みに失敗しました\nNOPE");
    // With no archive and no loose file there is nothing to read, and no error either.
    CArchiveFile none;
    none.OpenFile("A.TXT");
    EXPECT_EQ(none.ReadAll(buffer, 4), 1);
}

TEST_F(ArchiveTest, LooseFilesAreLookedForOnlyInsideTheProgramFolder) {
    std::filesystem::create_directories("game/sub");
    std::filesystem::current_path("game");
    dir_.Write("SECRET.TXT", "outside");
    dir_.Write("game/sub/IN.TXT", "inside");
    Pack("game/a.arc", {{"A.TXT", "a"}});
    CArchiveFile archive;
    ASSERT_EQ(archive.OpenArchive("a.arc", false, true), 1);
    for (std::string name : std::vector<std::string>{"..\\SECRET.TXT", "../SECRET.TXT", "sub\\..\\..\\SECRET.TXT", dir_.WindowsPath() + "SECRET.TXT"}) {
        EXPECT_EQ(archive.OpenFile(name), 0) << name;
        EXPECT_FALSE(archive.Exists(name)) << name;
    }
    EXPECT_FALSE(archive.Exists("*.TXT"));
    EXPECT_FALSE(archive.Exists("A.TX?"));
    ASSERT_EQ(archive.OpenFile("sub\\in.txt"), 1);
    EXPECT_EQ(archive.GetSize(), 6u);
}

TEST_F(ArchiveTest, StreamingReadersReadMembersThroughADuplicateAtTell) {
    Pack("voice.arc", {{"V1.OGG", "first voice"}, {"V2.OGG", "second voice data"}});
    CArchiveManager set("voice.arc", false, true);
    ASSERT_EQ(set.OpenFile("V2.OGG"), 1);
    uint32_t size = set.GetSize();
    uint32_t start = set.Tell();
    plat::File handle = set.DuplicateHandle();
    ASSERT_TRUE(handle.IsOpen());
    std::string bytes(size, '\0');
    EXPECT_EQ(handle.ReadAt(bytes.data(), size, start), static_cast<int64_t>(size));
    EXPECT_EQ(bytes, "second voice data");
    // The handle stands at the member's first byte, and every handle has a position of
    // its own: a stream reading one moves no other.
    plat::File other = set.DuplicateHandle();
    EXPECT_EQ(handle.Tell(), static_cast<int64_t>(start));
    std::string first(6, '\0');
    EXPECT_EQ(handle.Read(first.data(), first.size()), 6);
    EXPECT_EQ(first, "second");
    EXPECT_EQ(other.Tell(), static_cast<int64_t>(start));
    EXPECT_EQ(other.Read(first.data(), first.size()), 6);
    EXPECT_EQ(first, "second");
    // A loose file's handle stands at its start.
    dir_.Write("V1.OGG", "loose voice");
    ASSERT_EQ(set.OpenFile("V1.OGG"), 1);
    plat::File loose = set.DuplicateHandle();
    EXPECT_EQ(loose.Tell(), 0);
    EXPECT_EQ(loose.Read(first.data(), 5), 5);
    EXPECT_EQ(first.substr(0, 5), "loose");
    ASSERT_EQ(set.OpenFile("V2.OGG"), 1);
    // A read into a smaller buffer is cut there.
    char head[6];
    EXPECT_EQ(set.ReadAll(head, sizeof head), 1);
    EXPECT_EQ(std::string(head, sizeof head), "second");
    EXPECT_EQ(set.CloseFile(), 1);
    EXPECT_EQ(set.CloseFile(), 0);
    EXPECT_FALSE(set.DuplicateHandle().IsOpen());
}

TEST_F(ArchiveTest, SetsOnSeveralThreadsReadTheSharedUpdateArchive) {
    std::vector<std::pair<std::string, std::string>> updates, data;
    for (int i = 0; i < 6; ++i) {
        std::string number = std::to_string(i);
        std::string text(2000 + i * 700, static_cast<char>('A' + i));
        text.append("tail");
        updates.push_back({std::string("U").append(number), std::string(3000 + i * 500, static_cast<char>('a' + i))});
        data.push_back({std::string("D").append(number), text});
    }
    Pack("update.arc", updates);
    Pack("data.arc", data, Packing::Lzss);
    CArchiveFile update;
    ASSERT_EQ(update.OpenArchive("update.arc", false, false), 1);
    TestHost host;
    host.update = &update;
    SetArchiveHost(&host);

    // Every thread has its own set over the same encoded archive and reads members of
    // the update archive and of its set by turns.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            CArchiveManager set("data.arc", true, true);
            for (int round = 0; round < 300; ++round) {
                const auto& list = (round + t) % 2 ? updates : data;
                const auto& [name, text] = list[(round / 2 + t) % list.size()];
                if (ReadMember(set, name) != text) ++wrong;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}
