// The install-location check before start-up: the running program must be the copy the
// installation record names, or else it starts that copy and ends.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "core/config_keys.h"
#include "core/install_location.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "core/xml_document.h"
#include "platform/path.h"
#include "platform/shell.h"
#include "platform/win_defs.h"

namespace {

constexpr const char* kNotInstalled = "ゲームがインストールされていません。\n実行するためには、ゲームをインストールして下さい。";
constexpr const char* kInstalledCopyNotStarted = "インストールされたゲームを起動できませんでした。\n%s";

// The real path of an existing file or folder (links resolved); empty when there is none.
std::string RealPath(const std::string& nativePath) {
    char* resolved = realpath(nativePath.c_str(), nullptr);
    if (!resolved) return std::string();
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// Whether two folders are one, however their paths are written (links, case).
bool SameFolder(const std::string& a, const std::string& b) {
    struct stat x {}, y {};
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && S_ISDIR(x.st_mode) && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

bool IsAbsoluteWindowsPath(const std::string& path) {
    return (!path.empty() && (path[0] == '\\' || path[0] == '/')) || (path.size() >= 2 && path[1] == ':');
}

}  // namespace

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // A double-byte character matches only itself: its second byte is no letter.
        if (IsSjisLead(x)) {
            if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string ResolveInstalledProgram(const std::string& installPath, const std::string& runExe) {
    if (installPath.empty() || runExe.empty()) return std::string();
    std::string folder = RealPath(plat::NativePath(installPath));
    struct stat st {};
    // The root folder holds everything: a record naming it restricts nothing.
    if (folder.empty() || folder == "/" || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
    // A name without a folder of its own is taken inside the installation.
    std::string program = IsAbsoluteWindowsPath(runExe) ? runExe : installPath + runExe;
    std::string resolved = RealPath(plat::NativePath(program));
    if (resolved.empty() || stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
    if (resolved.compare(0, folder.size() + 1, folder + "/") != 0) return std::string();
    return resolved;
}

bool CWinApp::CheckInstallLocation() {
    CXMLDocument* record = GetInstallStore();
    if (!record || !record->HasRoot()) {
        MessageBox(kNotInstalled, MB_OK | MB_ICONERROR);  // the stop icon (MB_ICONHAND)
        return false;
    }
    const std::string recorded = record->GetString(config_keys::kInstallPath.path, config_keys::kInstallPath.def);
    std::string installPath = recorded;
    AppendBackslash(installPath);
    std::string runExe = record->GetString(config_keys::kRunExe.path, config_keys::kRunExe.def);
    if (SamePathIgnoringCase(GetProgramDirectory(), installPath)) return true;
    // The same folder reached through a link is the installed copy too: starting the
    // program there would start this very program again, and again.
    if (!recorded.empty() && SameFolder(plat::NativePath(GetProgramDirectory()), plat::NativePath(installPath))) return true;

    // This is not the installed copy: start that one, but only a program that really
    // lies inside the installation, so that the record cannot start anything else.
    std::string program = recorded.empty() ? std::string() : ResolveInstalledProgram(installPath, runExe);
    if (program.empty() || !plat::StartProgram(program, {}, plat::NativePath(installPath))) {
        MessageBox(FormatString(kInstalledCopyNotStarted, runExe.c_str()), MB_OK | MB_ICONERROR);
    }
    return false;
}
