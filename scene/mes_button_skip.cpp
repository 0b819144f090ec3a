// The scene skip: the story runs on unseen to the first message the player has not read,
// a choice or the start of a scene, and the game then goes on from the last save point
// before it, rebuilt from a hidden save.
#include <vector>

#include "core/config_accessors.h"
#include "core/save_file_names.h"
#include "frame/input.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/mes_button.h"
#include "script/choice_history.h"
#include "script/flag_set.h"
#include "script/func_flag.h"
#include "script/func_save.h"
#include "script/func_select.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"
#include "script/save_journal.h"
#include "script/value_file.h"

namespace {

// The hidden save's file number (the slot after the automatic saves).
constexpr unsigned kSceneSkipSave = 121;
constexpr int kMarkerPriority = 75;

// The flags, choice history and save-point data of the save, and the system file with
// the global flags merged, staged together: they land all at once or not at all.
bool StageSceneSkipSave(CSaveTransaction& transaction, CPelmorDoc& doc) {
    FLAG_SET& flags = *doc.GetFlagStore();
    CKeyedValueStore& savePoint = *doc.GetSavePointStore();
    std::vector<uint8_t> bytes;
    // A system file that is not there yet is not made here, as the merge never makes one.
    FLAG_SET system;
    if (LoadSaveFile(GetFlagFileName(0), [&system](CValueReader& reader) { return system.Read(reader); }) ==
        SaveFileRead::kRead) {
        MergeGlobalByteFlags(system, flags);
        system.Write(bytes);
        if (!transaction.Put(SaveFileKind::kFlag, 0, bytes)) return false;
    }
    bytes.clear();
    if (const CChoiceHistory* history = doc.GetChoiceHistory())
        history->Write(bytes);
    else
        CChoiceHistory().Write(bytes);
    if (!transaction.Put(SaveFileKind::kChoice, kSceneSkipSave, bytes)) return false;
    bytes.clear();
    flags.Write(bytes);
    if (!transaction.Put(SaveFileKind::kFlag, kSceneSkipSave, bytes)) return false;
    bytes.clear();
    savePoint.Write(bytes);
    return transaction.Put(SaveFileKind::kSaveData, kSceneSkipSave, bytes);
}

}  // namespace

void CMesButton::StartSceneSkip() {
    if (m_Input) m_Input->SetSkip(1);
    SetSceneSkipMarker(LoadSprite("skip.akb", nullptr, 2, kMarkerPriority, nullptr, -1, -1));
    if (CSpriteLayer* marker = GetSceneSkipMarker()) marker->Show();
    SetConfigInt(config_keys::kSceneSkip.path, 1);
    CFuncFlag().MergeGlobalFlags(0, nullptr);
    ClearStateFlag(STATUS_CONFIG | STATUS_RETURN_TITLE);
}

void CMesButton::CancelSceneSkip() {
    SetConfigInt(config_keys::kSceneSkip.path, 0);
    if (m_Input) m_Input->SetSkip(0);
    if (CSpriteLayer* marker = GetSceneSkipMarker()) marker->Hide();
    SetSceneSkipMarker(nullptr);
}

void CMesButton::EndSceneSkip() {
    if (GetConfigInt(config_keys::kSceneSkip) != 1) return;
    CPelmorDoc& doc = *m_Document;
    if (CSpriteLayer* layer = doc.FindSpriteLayer(0)) {
        CCriticalSectionLock drawing(&RenderLock);
        layer->FillRect(0, 0, layer->GetWidth(), layer->GetHeight(), 0, 0);
    }
    SetConfigInt(config_keys::kSceneSkip.path, 0);
    if (m_Input) m_Input->SetSkip(0);
    if (CFadeSprite* fade = doc.GetFadeSprite()) fade->FadeIn(0, 0);
    if (CSpriteLayer* marker = GetSceneSkipMarker()) marker->Hide();
    SetSceneSkipMarker(nullptr);
    SetStateFlag(STATUS_SNAPSHOT);

    CKeyedValueStore* current = doc.GetCurrentStore();
    CKeyedValueStore* savePoint = doc.GetSavePointStore();
    if (doc.GetFlagStore() && current && savePoint) {
        // The save point's data with the call stack that leads back to it, whether or not
        // it can be written.
        doc.StoreCallStack(*savePoint);
        bool saved = false;
        {
            CSaveTransaction transaction;
            saved = StageSceneSkipSave(transaction, doc) && transaction.Commit();
        }
        // Read back, the save puts the game at the save point before the unread message.
        // A save that could not be written has been shown; the same state is then taken
        // from memory, so the game goes on from the save point all the same (the old
        // files would hold another play's state).
        if (!saved || !CFuncSelect().LoadHistory(kSceneSkipSave) || !CFuncSave().Load(kSceneSkipSave) ||
            !CFuncFlag().LoadFlagFile(kSceneSkipSave, nullptr))
            current->Assign(*savePoint);
    }
    MesMenuOpen = GetMesWndOpen() != 0 ? 1 : 0;
    throw CPelmorDoc::DOCUMENT_RESTORE;
}
