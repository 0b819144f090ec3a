// The update check against a local HTTPS stand-in for the update service.
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/pelmor_app.h"
#include "core/base64_url.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "platform/win_defs.h"
#include "tests/support/temp_dir.h"
#include "tests/update/update_test_support.h"

using testing_support::TempDir;
using update_test::UpdateServer;
namespace rec = plat::message_box_recorder;

namespace {

// Runs the application's whole update check against a local server and judges it from outside: by
// its return value, the recorded message boxes, the server's request log and the files left on
// disk. A return of true means the game goes on to start; false goes with a launched updater.
// Updaters here are signed shell scripts that leave a marker file, which makes a launch visible.
// In a typical test, Serve sets the plan and empties the log, MakeGame writes the local side,
// answers are pushed, and then Check runs; rec::Take afterwards collects the boxes.
const std::string kCode = "0123456789abcdefghijklmnopqrstuv";
const std::string kUser = "dXBkYXRlLXVzZXIwMDE=";
// This and the two values above are pasted into XML and JSON without escaping, so a new value must
// hold no '<', '&', quote or backslash. A colon is fine here, since Basic credentials split at the
// first one, but not in the user name.
const std::string kPassword = "p4ss-w0rd_for+the/update:service";

const std::string kAsk = "アップデート機能の更新があります。更新しますか？";
const std::string kUpdated = "アップデート機能が更新されました。更新を開始します。";
const std::string kRefusedBadSignature =
    "更新プログラムの署名を確認できなかったため、更新プログラムを起動しません。\n署名が正しくありません。";
const std::string kRefusedNoKey =
    "更新プログラムの署名を確認できなかったため、更新プログラムを起動しません。\n署名を確認する公開鍵が設定されていません。";

std::string DataVersionFile(int xmlVersion, int updateVersion, const std::string& service = "") {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<GameFile>\n\t<XmlVersion>" + std::to_string(xmlVersion) +
           "</XmlVersion>\n\t<UpdateVersion>" + std::to_string(updateVersion) + "</UpdateVersion>\n" + service +
           "</GameFile>\n";
}

std::string StandardBase64(const std::string& bytes) {
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The length from sodium counts the closing zero, which must go or the comparison with the
    // header fails: 3 bytes reserve 5 characters and keep 4.
    text.resize(text.find('\0'));
    return text;
}

std::vector<std::string> Texts(const std::vector<rec::Record>& boxes) {
    std::vector<std::string> texts;
    for (const rec::Record& box : boxes) texts.push_back(box.text);
    return texts;
}

class UpdateCheckTest : public testing::Test {
protected:
    void SetUp() override {
        // A proxy set on the machine could draw the requests away from the local server.
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(proxy);
        if (const char* tmp = std::getenv("TMPDIR")) savedTmp = tmp;
        std::filesystem::create_directories(dir.File("tmp"));
        std::filesystem::create_directories(dir.File("server"));
        server = std::make_unique<UpdateServer>(dir.File("server"));
        // On failure gtest skips the test body but still runs TearDown, so savedTmp is filled
        // before this point.
        ASSERT_TRUE(server->Running()) << "the local update service did not start";
        setenv("TMPDIR", dir.File("tmp").c_str(), 1);
        host = "127.0.0.1:" + std::to_string(server->Port());
        rec::Take();
    }
    void TearDown() override {
        if (savedTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", savedTmp.c_str(), 1);
    }

    // The service block of the data-version file; an empty value leaves its key out.
    std::string Service(const std::string& password = kPassword, bool withKey = true, bool withCa = true) const {
        std::string s = "\t<UpdateService>\n\t\t<Host>" + host + "</Host>\n\t\t<AccessCode>" + kCode +
                        "</AccessCode>\n\t\t<UserName>" + kUser + "</UserName>\n\t\t<Password>" + password + "</Password>\n";
        if (withKey) s += "\t\t<PublicKey>" + key.PublicHex() + "</PublicKey>\n";
        // Without this line nothing vouches for the self-signed certificate, and the connection
        // ends before a request is logged.
        if (withCa) s += "\t\t<CAFile>" + plat::WindowsPath(server->CertificateFile()) + "</CAFile>\n";
        return s + "\t</UpdateService>\n";
    }

    // The game folder `name` with its data versions and, when given, an updater.
    std::string MakeGame(const std::string& name, int xmlVersion, int updateVersion, const std::string& service,
                         const std::string& updater = "") const {
        // Writing to a folder used before replaces these files but keeps the rest: an earlier
        // updater stays when none is given, and so does a marker.
        dir.Write(name + "/FileInfo.xml", DataVersionFile(xmlVersion, updateVersion, service));
        dir.Write(name + "/savedata/keep", "");
        if (!updater.empty()) {
            dir.Write(name + "/Update.exe", updater);
            chmod(dir.File(name + "/Update.exe").c_str(), 0755);
        }
        return name;
    }

    // What the service answers: a FileInfo.xml of these versions and, when given, an
    // updater; `extra` adds JSON members.
    void Serve(int xmlVersion, int updateVersion, const std::string& updater = "", const std::string& extra = "") const {
        dir.Write("server/FileInfo.xml", DataVersionFile(xmlVersion, updateVersion));
        std::string files = "\"FileInfo.xml\": \"" + dir.File("server/FileInfo.xml") + "\"";
        if (!updater.empty()) {
            dir.Write("server/Update.exe", updater);
            files += ", \"Update.exe\": \"" + dir.File("server/Update.exe") + "\"";
        }
        // extra lands right before the closing brace, so it must bring its own comma, as in ',
        // "status": {"Update.exe": 500}'.
        server->Configure("{\"user\": \"" + kUser + "\", \"password\": \"" + kPassword + "\", \"code\": \"" + kCode +
                          "\", \"files\": {" + files + "}" + extra + "}");
        server->ClearRequests();
    }

    // Each call builds a new application, as a fresh start of the game would, and gives it the
    // program path before InitPaths. The program file itself need not exist.
    bool Check(const std::string& game) {
        app = std::make_unique<CPelmorApp>();
        app->SetProgramPath(plat::WindowsPath(dir.File(game) + "/vessrane"));
        app->InitPaths();
        // Proves that boxes seen later come from CheckUpdate. Answers pushed before the call
        // outlive this Take.
        EXPECT_TRUE(rec::Take().empty());
        return app->CheckUpdate();
    }

    // Names stay encoded, in order of arrival, with one entry per request; a file fetched after a
    // 401 is therefore listed twice.
    std::vector<std::string> RequestedNames() const {
        std::vector<std::string> names;
        for (const auto& r : server->Requests()) {
            std::string body = r.Field("Body");
            // The name is the last field and its prefix is 6 characters long: in code=AB&name=CD
            // the prefix starts at 7, so the text from 13 on, CD, is taken.
            names.push_back(body.substr(body.find("&name=") + 6));
        }
        return names;
    }

    // Members are destroyed from the last to the first, so the server process is stopped before
    // the folder it works in goes.
    TempDir dir;
    std::string savedTmp;
    std::unique_ptr<UpdateServer> server;
    std::string host;
    update_test::SigningKey key;
    std::unique_ptr<CPelmorApp> app;
};

TEST_F(UpdateCheckTest, ServiceAsksForCredentialsOnceAndTheRequestHasItsForm) {
    Serve(1, 0);
    EXPECT_TRUE(Check(MakeGame("game", 1, 0, Service())));
    EXPECT_TRUE(rec::Take().empty());
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);  // 401, then 200
    for (const auto& r : requests) {
        EXPECT_EQ(r.Field("Request"), "POST /cgi-bin/storehouse/downloadcontents.cgi");
        EXPECT_EQ(r.Field("Body"), "code=" + Base64UrlEncode(kCode) + "&name=" + Base64UrlEncode("FileInfo.xml"));
        EXPECT_EQ(r.Field("Content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(r.Field("Pragma"), "no-cache");
        EXPECT_EQ(r.Field("Cache-Control"), "private, no-cache, no-store, must-revalidate");
        EXPECT_EQ(r.Field("User-Agent"), "");
        EXPECT_EQ(r.Field("Accept"), "");
    }
    // Credentials only once the server has asked for them (and it answered 200 only
    // because the pair matched).
    EXPECT_EQ(requests[0].Field("Authorization"), "");
    EXPECT_EQ(requests[1].Field("Authorization"), "Basic " + StandardBase64(kUser + ":" + kPassword));
    // The downloaded file stays in the user's own temporary folder.
    std::string temp = "tmp/vessrane-" + std::to_string(getuid());
    EXPECT_EQ(dir.Read(temp + "/FileInfo.xml"), DataVersionFile(1, 0));
    struct stat st {};
    ASSERT_EQ(stat(dir.File(temp).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Each case must look the same to the player, a start without any box, so the request count is
// what tells how far the exchange got.
TEST_F(UpdateCheckTest, FailuresOfTheServiceStartTheGameQuietly) {
    struct Case {
        const char* what;
        std::string password;  // the game's; the service expects kPassword
        std::string plan;      // the service's answer plan; empty: the usual one
        bool withCa;
        size_t requests;
    };
    const std::string usual = "{\"user\": \"" + kUser + "\", \"password\": \"" + kPassword + "\", \"code\": \"" + kCode +
                              "\", \"files\": {\"FileInfo.xml\": \"" + dir.File("server/FileInfo.xml") + "\"}";
    // A data-version file larger than the settings reader takes is not downloaded.
    dir.Write("server/Large.xml", DataVersionFile(2, 0) + "<!--" + std::string(1024 * 1024, '-') + "-->\n");
    const std::string large = "{\"user\": \"" + kUser + "\", \"password\": \"" + kPassword + "\", \"code\": \"" +
                              kCode + "\", \"files\": {\"FileInfo.xml\": \"" + dir.File("server/Large.xml") + "\"}}";
    // In the last column, 2 is a challenge and a second try with credentials, 1 a challenge not
    // taken up, and 0 a TLS connection that failed before any request.
    const Case cases[] = {
        {"an answer larger than the reader takes", kPassword, large, true, 2},
        {"a second 401", "wrong", "", true, 2},
        {"a server error", kPassword, usual + ", \"status\": {\"FileInfo.xml\": 500}}", true, 2},
        // Our credentials never answer a proxy's challenge.
        {"a 407", kPassword, "{\"code\": \"" + kCode + "\", \"status\": {\"FileInfo.xml\": 407}}", true, 1},
        {"a certificate the game does not trust", kPassword, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A newer data version would start the updater, were the answer taken.
        Serve(2, 0);
        if (!c.plan.empty()) server->Configure(c.plan);
        // A file from an earlier case would otherwise be blamed on this one at the end of the
        // loop.
        std::filesystem::remove_all(dir.File("tmp"));
        std::filesystem::create_directories(dir.File("tmp"));
        // The folder has no updater, so taking the served version 2 would show up as a box about
        // the missing file.
        EXPECT_TRUE(Check(MakeGame("game", 1, 0, Service(c.password, true, c.withCa))));
        EXPECT_TRUE(rec::Take().empty());
        auto requests = server->Requests();
        EXPECT_EQ(requests.size(), c.requests);
        if (c.requests == 1) {
            EXPECT_EQ(requests[0].Field("Authorization"), "");
        }
        EXPECT_FALSE(std::filesystem::exists(dir.File("tmp/vessrane-" + std::to_string(getuid()) + "/FileInfo.xml")));
    }
}

TEST_F(UpdateCheckTest, NoNetworkStartsTheGameAtOnce) {
    // A port where nobody listens: the connection is refused at once.
    host = "127.0.0.1:1";
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Check(MakeGame("game", 1, 0, Service())));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(rec::Take().empty());
}

TEST_F(UpdateCheckTest, WithoutAHostThereIsNoCheck) {
    Serve(2, 1);
    EXPECT_TRUE(Check(MakeGame("game", 1, 0, "")));
    // A host that is not a plain host name is not used either.
    host = "user:pw@127.0.0.1:" + std::to_string(server->Port());
    EXPECT_TRUE(Check(MakeGame("game", 1, 0, Service())));
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_TRUE(rec::Take().empty());
}

// Each row: the local and served versions, the answer to the question, and what follows.
TEST_F(UpdateCheckTest, VersionDecisions) {
    struct Case {
        const char* what;
        int localXml, localUpdate, remoteXml, remoteUpdate;
        int answer;                     // to the question, when asked
        bool startsGame;
        const char* updaterRan;         // the updater whose marker appears; "" none
        std::vector<std::string> boxes;
    };
    // The update version is looked at first, and a higher one raises the question. Unless a new
    // updater is accepted, the data versions then decide, by being different and not by being
    // greater: 3 here against 2 there still runs the updater. After a cancel, 1 against 1 starts
    // the game, while 1 against 2 runs the old updater.
    const Case cases[] = {
        {"all equal", 1, 0, 1, 0, 0, true, "", {}},
        {"newer data", 1, 0, 2, 0, 0, false, "old", {}},
        {"older data differs too", 3, 0, 2, 0, 0, false, "old", {}},
        {"new updater, cancelled, data equal", 1, 0, 1, 1, IDCANCEL, true, "", {kAsk}},
        {"new updater, cancelled, data newer", 1, 0, 2, 1, IDCANCEL, false, "old", {kAsk}},
        {"new updater, accepted", 1, 0, 1, 1, IDOK, false, "new", {kAsk, kUpdated}},
        {"new updater, accepted, data newer too", 1, 0, 2, 3, IDOK, false, "new", {kAsk, kUpdated}},
    };
    const std::string oldUpdater = key.Sign(update_test::MarkerScript("old"));
    const std::string newUpdater = key.Sign(update_test::MarkerScript("new"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Serve(c.remoteXml, c.remoteUpdate, newUpdater);
        // A folder of its own keeps a marker or a replaced updater from reaching the next case.
        std::string game = MakeGame("game" + std::to_string(n++), c.localXml, c.localUpdate, Service(), oldUpdater);
        // Only the question gets an answer; the box kUpdated that follows IDOK goes without one.
        if (c.answer) rec::PushAnswer(c.answer);
        EXPECT_EQ(Check(game), c.startsGame);
        auto boxes = rec::Take();
        EXPECT_EQ(Texts(boxes), c.boxes);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].type, MB_OKCANCEL | MB_ICONWARNING);
        }
        std::string marker = dir.File(game + "/updater-ran");
        if (*c.updaterRan) {
            ASSERT_TRUE(update_test::WaitForFile(marker, 10000));
            EXPECT_EQ(dir.Read(game + "/updater-ran"), std::string(c.updaterRan) + "\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(marker));
        }
        // Each file costs two requests, a 401 and the retry, because credentials are not carried
        // over from one file to the next.
        std::vector<std::string> expectedNames = {Base64UrlEncode("FileInfo.xml"), Base64UrlEncode("FileInfo.xml")};
        if (c.answer == IDOK) {
            expectedNames.push_back(Base64UrlEncode("Update.exe"));
            expectedNames.push_back(Base64UrlEncode("Update.exe"));
            EXPECT_EQ(dir.Read(game + "/Update.exe"), newUpdater);
        }
        EXPECT_EQ(RequestedNames(), expectedNames);
    }
}

TEST_F(UpdateCheckTest, TamperedUpdaterIsRefusedAndTheWorkingOneKept) {
    const std::string working = key.Sign(update_test::MarkerScript("old"));
    std::string tampered = key.Sign(update_test::MarkerScript("new"));
    // The script's first line takes bytes 0 to 9, so this is the 'h' of echo, which turns into
    // 'i'. One changed bit in the payload is enough to void the signature.
    tampered[12] ^= 0x01;
    update_test::SigningKey otherKey;
    const std::string foreign = otherKey.Sign(update_test::MarkerScript("new"));
    // The last one, 5 bytes, is too short to hold a 64-byte signature at all.
    for (const std::string& served : {tampered, foreign, std::string("short")}) {
        // The data versions are equal, so once the updater is refused nothing else keeps the game
        // from starting.
        Serve(1, 1, served);
        std::string game = MakeGame("game", 1, 0, Service(), working);
        rec::PushAnswer(IDOK);
        EXPECT_TRUE(Check(game));
        EXPECT_EQ(Texts(rec::Take()), (std::vector<std::string>{kAsk, kRefusedBadSignature}));
        EXPECT_EQ(dir.Read(game + "/Update.exe"), working);
        // No half-written or refused file is left beside it.
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.File(game))) files += entry.is_regular_file();
        EXPECT_EQ(files, 2u);  // FileInfo.xml, Update.exe
        EXPECT_FALSE(update_test::WaitForFile(dir.File(game + "/updater-ran"), 200));
    }
}

TEST_F(UpdateCheckTest, BrokenDownloadNeverReplacesTheUpdater) {
    const std::string working = key.Sign(update_test::MarkerScript("old"));
    // The question is still raised, since FileInfo.xml arrives as usual; only the updater's own
    // download fails.
    Serve(1, 1, "", ", \"status\": {\"Update.exe\": 500}");
    std::string game = MakeGame("game", 1, 0, Service(), working);
    rec::PushAnswer(IDOK);
    EXPECT_TRUE(Check(game));
    EXPECT_EQ(Texts(rec::Take()), std::vector<std::string>{kAsk});
    EXPECT_EQ(dir.Read(game + "/Update.exe"), working);
}

TEST_F(UpdateCheckTest, WithoutAKeyNoUpdaterIsFetchedOrStarted) {
    const std::string working = key.Sign(update_test::MarkerScript("old"));
    // A new updater offered: nothing is downloaded.
    Serve(1, 1, key.Sign(update_test::MarkerScript("new")));
    std::string game = MakeGame("game", 1, 0, Service(kPassword, false), working);
    // The player is asked before the missing key is reported, so an answer is needed even though
    // the offer can't be carried out.
    rec::PushAnswer(IDOK);
    EXPECT_TRUE(Check(game));
    EXPECT_EQ(Texts(rec::Take()), (std::vector<std::string>{kAsk, kRefusedNoKey}));
    EXPECT_EQ(RequestedNames(), std::vector<std::string>(2, Base64UrlEncode("FileInfo.xml")));
    EXPECT_EQ(dir.Read(game + "/Update.exe"), working);

    // Newer data: the updater there is not started either, and the game goes on.
    Serve(2, 0);
    EXPECT_TRUE(Check(game));
    EXPECT_EQ(Texts(rec::Take()), std::vector<std::string>{kRefusedNoKey});
    EXPECT_FALSE(update_test::WaitForFile(dir.File(game + "/updater-ran"), 200));
}

TEST_F(UpdateCheckTest, UpdaterLeftInTheFolderRunsOnlyWithAValidSignature) {
    // The tail is as long as a real signature, so verification and not the length turns it down.
    std::string unsigned_ = update_test::MarkerScript("old") + std::string(64, 'x');
    Serve(2, 0);
    std::string game = MakeGame("game", 1, 0, Service(), unsigned_);
    EXPECT_TRUE(Check(game));
    EXPECT_EQ(Texts(rec::Take()), std::vector<std::string>{kRefusedBadSignature});
    EXPECT_FALSE(update_test::WaitForFile(dir.File(game + "/updater-ran"), 200));

    // No updater at all: the player is told, the game starts.
    std::filesystem::remove(dir.File(game + "/Update.exe"));
    EXPECT_TRUE(Check(game));
    auto boxes = rec::Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Update.exe"), std::string::npos);
}

}  // namespace
