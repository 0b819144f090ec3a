// The document: the owner of the game's state and the place where the game advances.
//
// Init builds the state in a fixed order and makes the start-up script current; every
// Step serves the pending application events and runs one instruction of the current
// script. Control leaves the current script only through the document codes, which the
// step (and the nested runs) catch. The document also keeps the numbered sprite layers
// and the animation ids that every part of the game looks up, formats script errors,
// and runs attach scripts that measure text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/archive_host.h"
#include "app/upper_layers.h"
#include "script/flag_set.h"
#include "script/script_value.h"

class CAppEvent;
class CArchiveFile;
class CArchiveManager;
class CChoiceHistory;
class CFadeSprite;
class CFontDIB;
class CMoviePair;
class IWaveManager;
class CKeyedValueStore;
class CPelmorDoc;
class CScript;
class CScriptVM;
class CSprite;
class CSpriteAnime;
class CSpriteLayer;
class CSpriteLayerFile;
class CSpriteTexture;

// The abstract document.
class CDocument {
public:
    virtual ~CDocument() = default;
    virtual void Init() = 0;
    virtual int Step() = 0;
};

// What the application frame asks of the document (its status word and event word, the
// system dialogs the requests open), registered while the document has its event word.
class CDocumentUpperLayers : public IUpperLayers {
public:
    explicit CDocumentUpperLayers(CPelmorDoc& doc) : m_Doc(doc) {}
    bool GetStatusWord(uint32_t* word) override;
    bool GetHubLock(uint32_t* lock) override;
    CAppEvent* GetAppEvent() override;
    void ConfirmExit() override;
    void RunSystemScreens(int firstPage) override;
    void ConfirmReturn() override;
    void OpenWindowModeDialog() override;

private:
    CPelmorDoc& m_Doc;
};

// What the archive sets ask of the document: its update archive and its error format.
class CDocumentArchiveHost : public IArchiveHost {
public:
    explicit CDocumentArchiveHost(CPelmorDoc& doc) : m_Doc(doc) {}
    CArchiveFile* GetUpdateArchive() override;
    std::string FormatError(const std::string& message) override;

private:
    CPelmorDoc& m_Doc;
};

// One return address of the call stack.
struct CALL_FRAME {
    uint32_t returnPc = 0;
    std::shared_ptr<CScript> script;
};

class CPelmorDoc : public CDocument {
public:
    // Control-flow codes, thrown by value and caught by the document's step (and by
    // nested runs, which end on code 1).
    enum tagDOCUMENT_CODE : int {
        DOCUMENT_QUIT = 0,        // quit the game
        DOCUMENT_END_SCRIPT = 1,  // end of the current script
        DOCUMENT_RETURN = 2,      // return from a script function
        DOCUMENT_RESTORE = 3,     // rebuild the state from the current save store
        DOCUMENT_CONTINUE = 4,    // the target script is already current
    };

    // Calls in progress, far above what a story needs: a script that calls without end
    // is shown an error and ends there rather than taking memory without end.
    static constexpr size_t kMaxCallDepth = 10000;

    CPelmorDoc();
    ~CPelmorDoc() override;
    CPelmorDoc(const CPelmorDoc&) = delete;
    CPelmorDoc& operator=(const CPelmorDoc&) = delete;

    // Builds the game state in its fixed order and makes the start-up script current.
    // Every failure throws CExecException with the failing part's text.
    void Init() override;
    // The same with `startScript` (already loaded) current in place of the one the
    // settings name: for a tool that runs a script file of its user's choosing.
    void InitWithStartScript(std::shared_ptr<CScript> startScript);
    // Serves the application events and runs one instruction of the current script;
    // 0 when the game has quit or its last script has ended, else 1.
    int Step() override;
    // What the step does with a document code: 0 to end the game, else 1.
    int HandleDocumentCode(tagDOCUMENT_CODE code);

    // Start-up steps: the flag store ("フラグの作成に失敗しました"), the two save stores
    // ("セーブデータの作成に失敗しました") and the script machine with its parts
    // ("スクリプトオブジェクトの作成に失敗しました" for the machine itself).
    void CreateFlagStore();
    void CreateSaveStores();
    // The choice history, empty ("選択肢保存の作成に失敗しました").
    void CreateChoiceHistory();
    void CreateScriptVM();

    FLAG_SET* GetFlagStore() { return m_Flags.get(); }
    CScriptVM* GetScriptVM() { return m_VM.get(); }
    CAppEvent* GetAppEvent() { return m_AppEvent.get(); }
    // Null before Init.
    CChoiceHistory* GetChoiceHistory() { return m_ChoiceHistory.get(); }
    // The keyed value stores: the one the scripts change and the copy taken at the last
    // save or choice point, which a save writes. Null before Init.
    CKeyedValueStore* GetCurrentStore() { return m_CurrentStore.get(); }
    CKeyedValueStore* GetSavePointStore() { return m_SavePointStore.get(); }
    // The archives: the data set (read on the main thread), the layer archive and the
    // update archive (null when there is none). Null before Init.
    CArchiveManager* GetDataArchive() { return m_DataArchive.get(); }
    CSpriteLayerFile* GetLayerArchive() { return m_LayerArchive.get(); }
    CArchiveFile* GetUpdateArchive() { return m_UpdateArchive.get(); }
    // The full-screen fade sprite and the two effect layers (0 on a heap layer, 1 on a
    // DIB-section layer).
    CFadeSprite* GetFadeSprite() { return m_FadeSprite.get(); }
    CSpriteLayer* GetEffectLayer(int i) { return i == 0 || i == 1 ? m_EffectLayers[i].get() : nullptr; }
    // The two glyph renderers of the configured face: 0 draws the story text, 1 the
    // nested text runs. Null before Init.
    CFontDIB* GetFont(int i) { return i == 0 || i == 1 ? m_Fonts[i].get() : nullptr; }
    // The sound channels, by list: music, sound effects, scene effects, voices. The
    // sound families make them; the document owns them.
    enum SoundChannelList { kMusicChannels, kEffectChannels, kHEffectChannels, kVoiceChannels, kChannelListCount };
    std::vector<std::unique_ptr<IWaveManager>>& GetSoundChannels(SoundChannelList list) { return m_SoundChannels[list]; }
    // The two movie players and the cross-fade overlay. Null before Init.
    CMoviePair* GetMoviePair() { return m_MoviePair.get(); }

    // System variable i; null without a flag store or when the store has no such one.
    SCRIPT_VALUE* GetSystemVariable(size_t i);
    // Its integer field, 0 when it is missing.
    int32_t GetSystemInt(size_t i);
    // Stores {0, value, ""} when the variable exists.
    void SetSystemInt(size_t i, int32_t value);

    // The status word (system variable 55): true when the flag store exists with its
    // system variables and the word has any of the bits.
    bool TestSystemFlag(uint32_t bits) const;
    // 0 without a flag store. Writers store it as an integer.
    uint32_t GetStatusWord() const;
    void SetStatusWord(uint32_t word);
    void SetStatusBits(uint32_t bits) { SetStatusWord(GetStatusWord() | bits); }
    void ClearStatusBits(uint32_t bits) { SetStatusWord(GetStatusWord() & ~bits); }

    // "%s(%u)\n%s": the message, the current script's line and name; the message alone
    // when no script is current.
    std::string FormatError(const std::string& message) const;
    // Shows the message in the script-error format; play goes on.
    void ShowScriptError(const std::string& message) const;

    // Scripts. LoadScript throws CExecException (with the archive's or the loader's
    // text in the script-error format) when the script cannot be had.
    std::shared_ptr<CScript> LoadScript(const std::string& name);
    // Empties the call stack and the local frames, frees the loaded scripts and makes
    // the script current (its pc unchanged).
    void SetScript(std::shared_ptr<CScript> script);
    // Pushes the current script and its pc and makes the script current at pc 0. Past
    // kMaxCallDepth calls, shows the error and ends the current script (code 1).
    void CallScript(std::shared_ptr<CScript> script);
    // Puts the script in the current one's place (also in the loaded list) without the
    // rest of SetScript's bookkeeping; the one replaced is let go.
    void ReplaceCurrentScript(std::shared_ptr<CScript> script);
    // Lets go of the current script (unless attached) and resumes the caller; false
    // when the call stack is empty.
    bool ReturnFromScript();
    // Lets go of every loaded script that is not attached.
    void FreeLoadedScripts();
    const std::shared_ptr<CScript>& GetCurrentScript() const { return m_CurrentScript; }
    const std::vector<std::shared_ptr<CScript>>& GetLoadedScripts() const { return m_LoadedScripts; }
    std::vector<std::shared_ptr<CScript>>& GetAttachedScripts() { return m_AttachedScripts; }
    const std::vector<CALL_FRAME>& GetCallStack() const { return m_CallStack; }

    // Local frames of script functions; the locals are those of the top frame.
    void PushLocalFrame(std::vector<SCRIPT_VALUE> frame) { m_LocalFrames.push_back(std::move(frame)); }
    // The locals of every frame together.
    size_t CountLocalValues() const;
    void PopLocalFrame() {
        if (!m_LocalFrames.empty()) m_LocalFrames.pop_back();
    }
    // Null when no function runs.
    std::vector<SCRIPT_VALUE>* GetTopLocalFrame() { return m_LocalFrames.empty() ? nullptr : &m_LocalFrames.back(); }
    size_t GetLocalFrameCount() const { return m_LocalFrames.size(); }

    // Runs the following instructions of the script until one of them ends it (code 1);
    // any other code is thrown on. Stops when the main window closes.
    void RunNested(const std::shared_ptr<CScript>& script);

    // Runs the source script's code from `pc` to its opcode 0 without drawing, counting
    // the bytes of its text: the total, or the total of each line. The scene skip is
    // off meanwhile; the run's status bit and the scene skip setting are put back
    // whatever way the run ends.
    int32_t RunAttachScript(const CScript& source, uint32_t pc);
    void MeasureAttachScript(const CScript& source, uint32_t pc, std::vector<int32_t>& lineTotals);

    // Text lengths counted by attach and measuring runs: n = -1 starts a new line total.
    void AddAttachTotal(int32_t n);
    int32_t GetAttachTotal() const { return m_AttachTotal; }
    const std::vector<int32_t>& GetLineTotals() const { return m_LineTotals; }
    void ResetAttachTotals() {
        m_AttachTotal = 0;
        m_LineTotals.clear();
    }

    // The application event word: op 0 clears the bits, 1 sets them, 2 answers whether
    // any is set, 3 serves the pending requests. False without an event word.
    bool AppEventOp(int op, unsigned bits);

    // Save and choice points: the save-point store := a copy of the current store; a
    // choice point adds its record to the choice history.
    void KeepSavePointStore();
    void AddChoiceRecord();

    // Call-stack records in a store: one per loaded script, key 0xFFFF0000 + i, holding
    // {1, 0, name}, {0, pc} (for the running script, the last save point's id) and
    // {0, 1 for the running script, else 0}. Storing replaces the group.
    void StoreCallStack(CKeyedValueStore& store);
    // Loads the recorded scripts, the first made current, each later one called on top;
    // the running one stays at pc 0 until ResumeSavePoint. A store without records
    // changes nothing.
    void RestoreCallStack(const CKeyedValueStore& store);
    // The running script goes to the save point its record holds (current store).
    void ResumeSavePoint();

    // The numbered sprite layers the scripts create: memory-layer sprites and texture
    // sprites alike, owned by the document. Adding over a number in use deletes
    // the old sprite and shows that it was registered. A sprite leaves every animation
    // of the document before it is deleted.
    CSpriteLayer* FindSpriteLayer(int32_t number);
    void AddSpriteLayer(int32_t number, CSpriteLayer* sprite);
    void RemoveSpriteLayer(int32_t number);
    // Animation ids 0-65534: the lowest free one with a new animation, or -1.
    int32_t NewAnimeId();
    void RemoveAnime(int32_t id);
    CSpriteAnime* FindAnime(int32_t id);
    // Takes the sprite out of every animation's set.
    void DetachFromAnimes(CSprite* sprite);

private:
    // For each loaded script, the pc it goes on from when the scripts above it return:
    // the return pc of the call made from it (its live pc when it made none).
    std::vector<uint32_t> LoadedScriptReturnPcs() const;

    void OpenUpdateArchive();
    void OpenDataArchive();
    void CreateSprites();

    CDocumentUpperLayers m_UpperLayers{*this};
    CDocumentArchiveHost m_ArchiveHost{*this};
    std::unique_ptr<CAppEvent> m_AppEvent;
    std::unique_ptr<FLAG_SET> m_Flags;
    std::unique_ptr<CKeyedValueStore> m_CurrentStore;
    std::unique_ptr<CKeyedValueStore> m_SavePointStore;
    std::unique_ptr<CChoiceHistory> m_ChoiceHistory;
    std::vector<std::vector<SCRIPT_VALUE>> m_LocalFrames;
    std::unique_ptr<CArchiveManager> m_DataArchive;
    // The same archives for the rule masks, which transitions read on the task thread.
    std::unique_ptr<CArchiveManager> m_RuleArchive;
    std::unique_ptr<CSpriteLayerFile> m_LayerArchive;
    std::unique_ptr<CArchiveFile> m_UpdateArchive;
    std::unique_ptr<CFadeSprite> m_FadeSprite;
    std::unique_ptr<CSpriteLayer> m_EffectLayers[2];
    std::unique_ptr<CFontDIB> m_Fonts[2];
    std::unique_ptr<CMoviePair> m_MoviePair;
    std::map<int32_t, std::unique_ptr<CSpriteLayer>> m_SpriteLayers;
    std::map<int32_t, std::unique_ptr<CSpriteAnime>> m_Animes;
    std::unique_ptr<CScriptVM> m_VM;
    std::shared_ptr<CScript> m_CurrentScript;
    std::vector<std::shared_ptr<CScript>> m_LoadedScripts;
    std::vector<std::shared_ptr<CScript>> m_AttachedScripts;
    std::vector<CALL_FRAME> m_CallStack;
    int32_t m_AttachTotal = 0;
    std::vector<int32_t> m_LineTotals;
    std::vector<std::unique_ptr<IWaveManager>> m_SoundChannels[kChannelListCount];
    bool m_SoundStarted = false;
};

// The document, made (empty) on first use; throws CExecException when it cannot be.
CPelmorDoc* GetDocument();
// Null until GetDocument made it.
CPelmorDoc* FindDocument();
// Deletes the document; the next GetDocument makes a new one.
void ReleaseDocument();
