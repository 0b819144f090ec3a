// The document's start-up and tear-down: the game state built in its fixed order, and
// released in the order that lets each part go before what it uses.
#include <new>

#include "app/app_event.h"
#include "app/archive_file.h"
#include "app/archive_manager.h"
#include "app/config_accessors.h"
#include "app/exceptions.h"
#include "app/game_system_getter.h"
#include "app/pelmor_app.h"
#include "media/direct_sound.h"
#include "media/movie_pair.h"
#include "media/wave_manager.h"
#include "platform/win_defs.h"
#include "render/data_archive.h"
#include "render/font_dib.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"
#include "render/sprite_texture.h"
#include "script/choice_history.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"
#include "script/save_journal.h"
#include "script/script.h"
#include "script/script_vm.h"

namespace {

template <typename T, typename... Args>
void Make(std::unique_ptr<T>& holder, const char* failure, Args&&... args) {
    holder.reset(new (std::nothrow) T(std::forward<Args>(args)...));
    if (!holder) throw CExecException(failure);
}

}  // namespace

CPelmorDoc::CPelmorDoc() = default;

CPelmorDoc::~CPelmorDoc() {
    // The movie players and the overlay go first (their streaming threads draw into the
    // sprite layers), then the system hub, with the screen parts that use everything
    // below (it hands the frame's requests back to the document as it goes).
    if (m_MoviePair) m_MoviePair->Destroy();
    DeleteGameSystem();
    if (GetUpperLayers() == &m_UpperLayers) SetUpperLayers(nullptr);
    m_VM.reset();
    if (m_AppEvent) m_AppEvent->Release();
    m_AppEvent.reset();
    for (auto& list : m_SoundChannels) list.clear();
    m_MoviePair.reset();
    m_Fonts[0].reset();
    m_Fonts[1].reset();
    m_Animes.clear();
    m_FadeSprite.reset();
    m_EffectLayers[0].reset();
    m_EffectLayers[1].reset();
    m_SpriteLayers.clear();
    m_LayerArchive.reset();
    if (::GetDataArchive() == m_RuleArchive.get()) SetDataArchive(nullptr);
    m_RuleArchive.reset();
    m_DataArchive.reset();
    if (GetArchiveHost() == &m_ArchiveHost) SetArchiveHost(nullptr);
    m_UpdateArchive.reset();
    m_Flags.reset();
    m_LocalFrames.clear();
    m_ChoiceHistory.reset();
    m_CurrentStore.reset();
    m_SavePointStore.reset();
    m_CallStack.clear();
    m_CurrentScript.reset();
    m_LoadedScripts.clear();
    m_AttachedScripts.clear();
    if (m_SoundStarted) CDirectSound::Terminate();
}

void CPelmorDoc::Init() { InitWithStartScript(nullptr); }

void CPelmorDoc::InitWithStartScript(std::shared_ptr<CScript> startScript) {
    CDirectSound::Initialize(kGameSoundFormat);
    m_SoundStarted = true;
    // A save that a crash interrupted is finished before anything reads the save folder.
    RecoverSaveJournal();
    // A damaged system file would stop every save; it is kept aside and made again.
    RepairDamagedSystemFile();
    CreateFlagStore();
    CreateSaveStores();
    CreateChoiceHistory();
    Make(m_AppEvent, "イベントマネージャーの作成に失敗しました");
    m_AppEvent->Create();
    SetUpperLayers(&m_UpperLayers);
    OpenUpdateArchive();
    SetArchiveHost(&m_ArchiveHost);
    for (auto& font : m_Fonts) {
        Make(font, "フォントの作成に失敗しました");
        font->Create(GetFontFace());
    }
    Make(m_LayerArchive, "Sprite Archive の作成に失敗しました", GetLayerArchiveName());
    CreateSprites();
    Make(m_MoviePair, "ムービー再生オブジェクトの作成に失敗しました");
    m_MoviePair->Create();
    SetSystemInt(SV_STATUS, kInitialStatusWord);
    SetSystemInt(SV_PEN_OFFSET_Y, kInitialPenOffsetY);
    SetSystemInt(SV_EDGE_COLOR, 0);
    SetSystemInt(SV_NUMBER_FORMAT, kInitialNumberFormat);
    OpenDataArchive();
    CreateScriptVM();
    CreateGameSystem();
    if (!startScript) {
        SetScript(LoadScript(GetStartScriptName()));
        return;
    }
    // The scripts it calls come from the script archive, which must open as it does for
    // a start-up script loaded from it.
    if (!GetScriptArchive()) OpenScriptArchive();
    SetScript(std::move(startScript));
}

void CPelmorDoc::CreateSaveStores() {
    Make(m_CurrentStore, "セーブデータの作成に失敗しました");
    Make(m_SavePointStore, "セーブデータの作成に失敗しました");
}

void CPelmorDoc::CreateChoiceHistory() { Make(m_ChoiceHistory, "選択肢保存の作成に失敗しました"); }

void CPelmorDoc::OpenUpdateArchive() {
    Make(m_UpdateArchive, "アップデートアーカイブの作成に失敗しました");
    bool opened = false;
    try {
        opened = m_UpdateArchive->OpenArchive(GetUpdateArchiveName(), false, false) == 1;
    } catch (const CString& text) {
        // A damaged update archive is shown; the game runs on its other archives.
        g_App.MessageBox(text, MB_OK);
    }
    if (!opened) m_UpdateArchive.reset();
}

void CPelmorDoc::CreateSprites() {
    Make(m_FadeSprite, "演出スプライトの作成に失敗しました");
    m_FadeSprite->ResetTransform();
    m_FadeSprite->CreateFullScreen();
    const ScreenSize logical = GetOriginalSize();
    for (int kind = 0; kind < 2; ++kind) {
        Make(m_EffectLayers[kind], "レイヤーオブジェクトの作成に失敗しました。", kind);
        m_EffectLayers[kind]->Create(0, 0, logical.width, logical.height, -1);
    }
}

void CPelmorDoc::OpenDataArchive() {
    const std::string list = GetDataArchiveName();
    const bool encode = GetFileInfoInt(config_keys::kDataArchiveEncode) == 1;
    Make(m_DataArchive, "Data Archive の作成に失敗しました", list, encode, true);
    Make(m_RuleArchive, "Data Archive の作成に失敗しました", list, encode, true);
    SetDataArchive(m_RuleArchive.get());
}
