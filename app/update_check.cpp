// The online update check before start-up: fetch the service's data-version file,
// compare it with ours, and hand over to the updater when ours is out of date.
// Network, server, file and XML failures end the check quietly and the game starts
// with the data it has; only the question, the notice and the refusal of an updater
// that cannot be trusted reach the player.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "app/pelmor_app.h"
#include "core/config_keys.h"
#include "core/file.h"
#include "core/http_client.h"
#include "core/str_util.h"
#include "core/update_settings.h"
#include "core/xml_document.h"
#include "platform/path.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "platform/user_temp.h"
#include "platform/win_defs.h"

namespace {

// Downloaded and started under one spelling, so that it is the same file on any file system.
constexpr const char* kUpdaterName = "Update.exe";
constexpr const char* kDataVersionName = "FileInfo.xml";
// The most that a download may bring: the data-version file goes through the settings
// reader, which takes no more; the updater is read whole to check its signature.
constexpr uint64_t kMaxUpdaterSize = uint64_t{256} * 1024 * 1024;

constexpr const char* kAskUpdate = "アップデート機能の更新があります。更新しますか？";
constexpr const char* kUpdaterUpdated = "アップデート機能が更新されました。更新を開始します。";
constexpr const char* kUpdaterRefused = "更新プログラムの署名を確認できなかったため、更新プログラムを起動しません。\n%s";
constexpr const char* kNoPublicKey = "署名を確認する公開鍵が設定されていません。";
constexpr const char* kBadSignature = "署名が正しくありません。";
constexpr const char* kUpdaterNotStarted = "更新プログラムを起動できませんでした。\n%s";

// Reads the whole of an open file without moving its position.
bool ReadAll(const plat::File& file, std::vector<uint8_t>& bytes) {
    int64_t size = file.Size();
    if (size < 0) return false;
    bytes.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < bytes.size()) {
        int64_t n = file.ReadAt(bytes.data() + done, bytes.size() - done, done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool CPelmorApp::CheckUpdate() {
    UpdateSettings settings = ReadUpdateSettings(GetFileInfoStore());
    // The game has no update service: nothing to ask.
    if (settings.host.empty()) return true;
    m_HttpClient = new CHttpClient(settings.credentials, settings.options);
    bool result = CheckUpdateWithClient(settings);
    m_HttpClient->Close();
    delete m_HttpClient;
    m_HttpClient = nullptr;
    return result;
}

bool CPelmorApp::CheckUpdateWithClient(const UpdateSettings& settings) {
    std::string url = UpdateServiceUrl(settings.host);
    if (url.empty()) {
        std::fprintf(stderr, "Update check: the update host setting is not a host name with an optional port\n");
        return true;
    }
    if (!m_HttpClient->Connect(url)) return true;

    std::string tempError;
    std::string tempDirectory = plat::UserTempDirectory(&tempError);
    if (tempDirectory.empty()) {
        std::fprintf(stderr, "Update check: no temporary folder: %s\n", tempError.c_str());
        return true;
    }
    bool convertible = true;
    std::string downloadedPath = plat::WindowsPath(tempDirectory, &convertible) + kDataVersionName;
    if (!convertible) return true;
    if (Download(kDataVersionName, downloadedPath) != DownloadResult::kDone) return true;

    CXMLDocument downloaded(downloadedPath);
    if (!downloaded.Load()) return true;
    int32_t remoteXmlVersion = downloaded.GetInt(config_keys::kXmlVersion.path, config_keys::kXmlVersion.def);
    int32_t remoteUpdateVersion = downloaded.GetInt(config_keys::kUpdateVersion.path, config_keys::kUpdateVersion.def);
    CXMLDocument* local = GetFileInfoStore();
    int32_t localUpdateVersion =
        local ? local->GetInt(config_keys::kUpdateVersion.path, config_keys::kUpdateVersion.def) : config_keys::kUpdateVersion.def;

    if (remoteUpdateVersion != localUpdateVersion && MessageBox(kAskUpdate, MB_OKCANCEL) == IDOK) {
        // With no key nothing downloaded could ever be trusted: do not fetch it at all.
        if (!settings.hasPublicKey) {
            MessageBox(FormatString(kUpdaterRefused, kNoPublicKey), MB_OK);
            return true;
        }
        DownloadResult downloadedUpdater = Download(kUpdaterName, GetProgramDirectory() + kUpdaterName, &settings.publicKey);
        if (downloadedUpdater == DownloadResult::kFailed) return true;
        if (downloadedUpdater == DownloadResult::kRefused) {
            MessageBox(FormatString(kUpdaterRefused, kBadSignature), MB_OK);
            return true;
        }
        MessageBox(kUpdaterUpdated, MB_OK);
        return !StartUpdater();
    }

    if (remoteXmlVersion == GetXmlVersion()) return true;
    // Our data set is out of date: the updater brings it up to date, the game ends.
    // When the updater cannot be run the game starts with the data it has.
    return !StartUpdater();
}

CPelmorApp::DownloadResult CPelmorApp::Download(const std::string& fileName, const std::string& targetPath,
                                                const plat::SigningPublicKey* programKey) {
    if (!m_HttpClient || !m_HttpClient->Post(fileName)) return DownloadResult::kFailed;
    // A replacement write: the bytes collect in a temporary file of a name of its own
    // beside the target, and nothing replaces the target before Close.
    CFile file;
    if (!file.OpenWrite(targetPath, CREATE_ALWAYS)) {
        std::fprintf(stderr, "Update check: cannot write %s: %s\n", plat::SjisToUtf8(targetPath).c_str(),
                     plat::ErrorText(file.GetLastError()).c_str());
        return DownloadResult::kFailed;
    }
    // Leaving with the file still open drops the unfinished download.
    const uint64_t maxBytes = programKey ? kMaxUpdaterSize : CXMLDocument::kMaxFileSize;
    if (!m_HttpClient->ReadBody(file, maxBytes)) return DownloadResult::kFailed;
    if (programKey) {
        plat::File handle = file.DuplicateHandle();
        std::vector<uint8_t> bytes;
        if (!handle.IsOpen() || !ReadAll(handle, bytes)) return DownloadResult::kFailed;
        if (!plat::VerifyAppendedSignature(bytes.data(), bytes.size(), *programKey)) {
            std::fprintf(stderr, "Update check: the downloaded %s is not signed by the configured key; it was dropped\n",
                         fileName.c_str());
            return DownloadResult::kRefused;
        }
        if (fchmod(handle.Fd(), 0755) != 0) return DownloadResult::kFailed;
    }
    if (!file.Close()) {
        std::fprintf(stderr, "Update check: cannot write %s: %s\n", plat::SjisToUtf8(targetPath).c_str(),
                     plat::ErrorText(file.GetLastError()).c_str());
        return DownloadResult::kFailed;
    }
    return DownloadResult::kDone;
}

bool CPelmorApp::StartUpdater() {
    std::string updater = plat::NativePath(GetProgramDirectory() + kUpdaterName);
    // Whatever brought the updater here (this check, an earlier one, the installer),
    // it runs only when its signature verifies now.
    UpdateSettings settings = ReadUpdateSettings(GetFileInfoStore());
    if (!settings.hasPublicKey) {
        MessageBox(FormatString(kUpdaterRefused, kNoPublicKey), MB_OK);
        return false;
    }
    std::string why;
    plat::SignatureCheck check = plat::CheckAppendedSignature(updater, settings.publicKey, &why);
    if (check != plat::SignatureCheck::kValid) {
        std::string reason = check == plat::SignatureCheck::kBadSignature
                                 ? std::string(kBadSignature)
                                 : plat::WindowsPath(updater) + "\n" + plat::Utf8ToSjis(why);
        MessageBox(FormatString(kUpdaterRefused, reason.c_str()), MB_OK);
        return false;
    }
    // The updater replaces this program's files: it must be able to take the lock.
    UnlockInstance();
    // It runs as it was downloaded, its signature still appended: a program image
    // ignores bytes past its end, and the file stays verifiable for the next start.
    if (!plat::StartProgram(updater, {}, plat::NativePath(GetProgramDirectory()))) {
        MessageBox(FormatString(kUpdaterNotStarted, plat::WindowsPath(updater).c_str()), MB_OK);
        return false;
    }
    return true;
}
