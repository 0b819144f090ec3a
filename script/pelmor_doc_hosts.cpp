// What the application frame, the archive sets and the drawing code reach through the
// document.
#include "frame/app_event.h"
#include "render/sprite_layer_file.h"
#include "render/sprite_texture.h"
#include "script/pelmor_doc.h"

bool CDocumentUpperLayers::GetStatusWord(uint32_t* word) {
    if (!m_Doc.GetFlagStore()) return false;
    *word = m_Doc.GetStatusWord();
    return true;
}

// The lock word is the system hub's; until the hub is there no dialog is open.
bool CDocumentUpperLayers::GetHubLock(uint32_t*) { return false; }

CAppEvent* CDocumentUpperLayers::GetAppEvent() { return m_Doc.GetAppEvent(); }

// The requests are served by the system hub's dialogs and screens. Until the hub is
// there, the exit request quits the game as the exit confirmation does when it is not
// asked, and the other requests are dropped; each handler clears its own request.
void CDocumentUpperLayers::ConfirmExit() {
    m_Doc.AppEventOp(0, CAppEvent::kExit);
    throw CPelmorDoc::DOCUMENT_QUIT;
}

void CDocumentUpperLayers::RunSystemScreens(int) { m_Doc.AppEventOp(0, CAppEvent::kConfig); }

void CDocumentUpperLayers::ConfirmReturn() { m_Doc.AppEventOp(0, CAppEvent::kReturn); }

void CDocumentUpperLayers::OpenWindowModeDialog() { m_Doc.AppEventOp(0, CAppEvent::kWindowMode); }

CArchiveFile* CDocumentArchiveHost::GetUpdateArchive() { return m_Doc.GetUpdateArchive(); }

std::string CDocumentArchiveHost::FormatError(const std::string& message) { return m_Doc.FormatError(message); }

CSpriteLayer* CDocumentSpritesHost::FindSpriteLayer(int32_t number) { return m_Doc.FindSpriteLayer(number); }

CSpriteLayerFile* CDocumentSpritesHost::GetLayerArchive() { return m_Doc.GetLayerArchive(); }

CSprite* CDocumentSpritesHost::GetFadeSprite() { return m_Doc.GetFadeSprite(); }

std::string CDocumentSpritesHost::FormatError(const std::string& message) { return m_Doc.FormatError(message); }
