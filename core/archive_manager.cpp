/*
 * Makes several archives answer as one file: a name is looked up in the document's update archive,
 * then in the set's own archives from front to back, and the first hit becomes the open member.
 * Open fills the set, OpenFile picks the member, and the reading calls go to the archive that
 * m_Current points at. That pointer is borrowed from m_Archives or m_UpdateReader, so it is reset
 * before its archive is closed or destroyed.
 */
#include "core/archive_manager.h"

#include "core/archive_host.h"
#include "core/exceptions.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "platform/win_defs.h"

CArchiveManager::CArchiveManager(const std::string& list, bool encode, bool throwOnError) {
    Open(list, encode, throwOnError);
}

CArchiveManager::~CArchiveManager() { CloseAll(); }

int CArchiveManager::Open(const std::string& list, bool encode, bool throwOnError) {
    // Each name goes to the front, so the last one named is searched first. Empty
    // pieces stay as empty names.
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        size_t semicolon = list.find(';', start);
        // Inserting at the front reverses the list: "a.arc;b.arc" gives b.arc, a.arc. An empty
        // list still gives one empty name.
        names.insert(names.begin(), list.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
    }
    m_Names.insert(m_Names.begin(), names.begin(), names.end());

    // The archives that open join the set, whatever stops the loop, before those of an
    // earlier list.
    std::vector<std::unique_ptr<CArchiveFile>> opened;
    auto keepOpened = [&] {
        m_Archives.insert(m_Archives.begin(), std::make_move_iterator(opened.begin()), std::make_move_iterator(opened.end()));
    };
    for (const std::string& name : names) {
        auto archive = std::make_unique<CArchiveFile>();
        try {
            // An archive that answers 0 is skipped and the loop goes on, so Open can return 1 with
            // nothing opened.
            if (archive->OpenArchive(name, encode, throwOnError)) opened.push_back(std::move(archive));
        } catch (const CString& text) {
            keepOpened();
            IArchiveHost* host = GetArchiveHost();
            App().MessageBox(host ? host->FormatError(text) : std::string(text), MB_OK);
            // Archives opened before the damaged one stay in the set; the names after it are not
            // tried.
            return 0;
        } catch (...) {
            keepOpened();
            throw;
        }
    }
    keepOpened();
    return 1;
}

void CArchiveManager::CloseAll() {
    m_Current = nullptr;
    m_Archives.clear();
}

CArchiveFile* CArchiveManager::UpdateArchive() {
    IArchiveHost* host = GetArchiveHost();
    CArchiveFile* update = host ? host->GetUpdateArchive() : nullptr;
    if (!update || !update->IsArchiveOpen()) {
        // Exists gets here too, so a member open in the update reader is dropped once the update
        // archive is gone; GetSize and ReadAll then give 0.
        if (m_Current == &m_UpdateReader) m_Current = nullptr;
        m_UpdateReader.CloseFile();
        m_UpdateReader.CloseArchive();
        return nullptr;
    }
    // The document's archive object is shared by every set; reading it through a reader
    // of our own keeps our open member apart from the other sets' on other threads.
    if (!m_UpdateReader.SharesArchiveWith(*update) && !m_UpdateReader.ShareArchive(*update)) return nullptr;
    return &m_UpdateReader;
}

int CArchiveManager::Exists(const std::string& name) {
    if (CArchiveFile* update = UpdateArchive(); update && update->Exists(name)) return 1;
    for (const auto& archive : m_Archives)
        if (archive->Exists(name)) return 1;
    return 0;
}

int CArchiveManager::OpenFile(const std::string& name) {
    // The previous member is closed before the search, so after a failed OpenFile no member is
    // open.
    if (m_Current) m_Current->CloseFile();
    m_Current = nullptr;
    if (CArchiveFile* update = UpdateArchive(); update && update->OpenFile(name)) {
        m_Current = update;
        return 1;
    }
    for (const auto& archive : m_Archives) {
        if (archive->OpenFile(name)) {
            m_Current = archive.get();
            return 1;
        }
    }
    // A name found nowhere ends in this exception, never in a 0 result.
    throw CString(FormatString("ファイルオープンエラー\n%s", name.c_str()));
}

int CArchiveManager::CloseFile() {
    if (!m_Current) return 0;
    int result = m_Current->CloseFile() ? 1 : 0;
    m_Current = nullptr;
    return result;
}

int CArchiveManager::ReadAll(void* buffer, uint32_t size) { return m_Current ? m_Current->ReadAll(buffer, size) : 0; }

uint32_t CArchiveManager::GetSize() { return m_Current ? m_Current->GetSize() : 0; }

uint32_t CArchiveManager::Tell() { return m_Current ? m_Current->Tell() : 0; }

plat::File CArchiveManager::DuplicateHandle() { return m_Current ? m_Current->DuplicateHandle() : plat::File(); }
