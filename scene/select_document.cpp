// What screen parts read through the document: members of its data archives, pictures
// of its layer archive, its numbered sprite layers, and its attach and measuring runs.
#include "core/archive_manager.h"
#include "core/exceptions.h"
#include "core/win_app.h"
#include "render/sprite_layer_file.h"
#include "scene/area_map.h"
#include "scene/select.h"
#include "script/pelmor_doc.h"
#include "script/script.h"

// Without a document or data archive the answer is false and no message box appears.
bool ReadDataMember(const std::string& name, std::vector<uint8_t>& bytes) {
    CPelmorDoc* doc = FindDocument();
    CArchiveManager* archive = doc ? doc->GetDataArchive() : nullptr;
    if (!archive) return false;
    try {
        archive->OpenFile(name);
        // Filled first and moved into the caller's buffer only after the file is closed, so a
        // failed read leaves that buffer as it was.
        std::vector<uint8_t> read;
        try {
            read.resize(archive->GetSize());
            // An empty member skips the read and still counts as success, with an empty buffer.
            if (!read.empty()) archive->ReadAll(read.data(), static_cast<uint32_t>(read.size()));
        } catch (...) {
            // Closes the file whatever was thrown. After the rethrow only a CString becomes a
            // message box and false; other exceptions reach the caller.
            archive->CloseFile();
            throw;
        }
        archive->CloseFile();
        bytes = std::move(read);
        return true;
    } catch (const CString& text) {
        App().MessageBox(doc->FormatError(text), 0);
        return false;
    }
}

bool ISelect::ReadArchiveFile(const std::string& name, std::vector<uint8_t>& bytes) {
    return ReadDataMember(name, bytes);
}

CSpriteLayer* ISelect::LoadSprite(const std::string& name, CSpriteLayer* sprite, int kind, int priority, RECT* rect,
                                  int x, int y) {
    CSpriteLayerFile* loader = m_Document ? m_Document->GetLayerArchive() : nullptr;
    if (!loader) return nullptr;
    return loader->LoadSprite(name, sprite, kind, priority, rect, x, y, 0);
}

CSpriteLayer* ISelect::FindSpriteLayer(int number) {
    return m_Document ? m_Document->FindSpriteLayer(number) : nullptr;
}

void ISelect::MeasureAttachScript(const CScript& source, uint32_t pc, std::vector<int32_t>& totals) {
    // Without a script machine the totals are emptied, so the caller does not take old entries for
    // new ones.
    if (!m_Document || !m_Document->GetScriptVM()) {
        totals.clear();
        return;
    }
    m_Document->MeasureAttachScript(source, pc, totals);
}

int32_t ISelect::RunAttachScript(const CScript& source, uint32_t pc) {
    // This 0 looks the same as a run whose total is 0.
    if (!m_Document || !m_Document->GetScriptVM()) return 0;
    return m_Document->RunAttachScript(source, pc);
}
