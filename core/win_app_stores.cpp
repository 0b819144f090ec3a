// The application object's settings documents: the installation record, the user
// configuration and the data-version file.
#include <cstdio>

#include "core/config_keys.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "core/xml_document.h"
#include "platform/sjis.h"
#include "platform/win_defs.h"

// The store comes back even when loading fails; it is then empty, so lookups give their defaults.
std::unique_ptr<CXMLDocument> CWinApp::OpenStore(const std::string& path) {
    auto store = std::make_unique<CXMLDocument>(path);
    // A file that is absent or cannot be read has no load message and passes in silence; one that
    // is too large or does not parse is reported.
    if (!store->Load() && !store->GetLoadMessage().empty())
        std::fprintf(stderr, "%s", plat::SjisToUtf8(store->GetLoadDiagnostic()).c_str());
    return store;
}

void CWinApp::LoadFileInfo() {
    const IntKey& key = config_keys::kXmlVersion;
    // With no store, the result is the same default that an absent element gives.
    m_XmlVersion = m_FileInfoStore ? m_FileInfoStore->GetInt(key.path, key.def) : key.def;
}

std::string CWinApp::GetConfigString(const std::string& path, const std::string& def) const {
    return m_ConfigStore ? m_ConfigStore->GetString(path, def) : def;
}

std::string CWinApp::GetFileInfoString(const std::string& path, const std::string& def) const {
    return m_FileInfoStore ? m_FileInfoStore->GetString(path, def) : def;
}

bool CWinApp::SaveConfig() {
    // Without the instance lock or a store, nothing is written and the answer is still true, so
    // false means a save was tried and failed.
    if (!m_HeldInstanceLock || !m_ConfigStore) return true;
    std::string error;
    if (m_ConfigStore->Save(&error)) {
        if (!m_ConfigStore->GetKeptAsidePath().empty())
            std::fprintf(stderr, "The settings file did not parse; it was kept as %s\n",
                         plat::SjisToUtf8(m_ConfigStore->GetKeptAsidePath()).c_str());
        return true;
    }
    MessageBox(FormatString("設定ファイルを保存できませんでした。\n%s", error.c_str()), MB_OK | MB_ICONERROR);
    return false;
}
