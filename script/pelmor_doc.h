// The document: the owner of the game's state and the place where the game advances.
//
// What stands here so far is what the script machine needs of it: the flag store with
// the status word, the machine itself, the current script with the loaded and attached
// scripts and the call stack, the local frames of script functions, the script-error
// format, nested runs and the attach totals. The start-up, the step and the other state
// of the game join it in their own files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/flag_set.h"
#include "script/script_value.h"

class CAppEvent;
class CScript;
class CScriptVM;

// One return address of the call stack.
struct CALL_FRAME {
    uint32_t returnPc = 0;
    std::shared_ptr<CScript> script;
};

class CPelmorDoc {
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

    CPelmorDoc();
    ~CPelmorDoc();
    CPelmorDoc(const CPelmorDoc&) = delete;
    CPelmorDoc& operator=(const CPelmorDoc&) = delete;

    // Start-up steps: the flag store ("フラグの作成に失敗しました") and the script machine
    // with its parts ("スクリプトオブジェクトの作成に失敗しました" for the machine itself).
    void CreateFlagStore();
    void CreateScriptVM();

    FLAG_SET* GetFlagStore() { return m_Flags.get(); }
    CScriptVM* GetScriptVM() { return m_VM.get(); }
    CAppEvent* GetAppEvent() { return m_AppEvent.get(); }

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
    // Pushes the current script and its pc and makes the script current at pc 0.
    void CallScript(std::shared_ptr<CScript> script);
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
    void PopLocalFrame() {
        if (!m_LocalFrames.empty()) m_LocalFrames.pop_back();
    }
    // Null when no function runs.
    std::vector<SCRIPT_VALUE>* GetTopLocalFrame() { return m_LocalFrames.empty() ? nullptr : &m_LocalFrames.back(); }
    size_t GetLocalFrameCount() const { return m_LocalFrames.size(); }

    // Runs the following instructions of the script until one of them ends it (code 1);
    // any other code is thrown on. Stops when the main window closes.
    void RunNested(const std::shared_ptr<CScript>& script);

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

    // What save and choice points do to the save stores and the choice history; they act
    // once the document has those.
    void KeepSavePointStore();
    void AddChoiceRecord();

private:
    std::unique_ptr<CAppEvent> m_AppEvent;
    std::unique_ptr<FLAG_SET> m_Flags;
    std::vector<std::vector<SCRIPT_VALUE>> m_LocalFrames;
    std::unique_ptr<CScriptVM> m_VM;
    std::shared_ptr<CScript> m_CurrentScript;
    std::vector<std::shared_ptr<CScript>> m_LoadedScripts;
    std::vector<std::shared_ptr<CScript>> m_AttachedScripts;
    std::vector<CALL_FRAME> m_CallStack;
    int32_t m_AttachTotal = 0;
    std::vector<int32_t> m_LineTotals;
};

// The document, made (empty) on first use; throws CExecException when it cannot be.
CPelmorDoc* GetDocument();
// Null until GetDocument made it.
CPelmorDoc* FindDocument();
// Deletes the document; the next GetDocument makes a new one.
void ReleaseDocument();
