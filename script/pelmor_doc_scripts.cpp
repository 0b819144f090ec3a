// The document's scripts: the current one, the chain of loaded ones from the script
// made current to the one running, the attached ones and the call stack, and the
// call-stack records through which a saved game finds its scripts again.
#include <algorithm>
#include <new>

#include "app/exceptions.h"
#include "app/str_util.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"
#include "script/script.h"

std::shared_ptr<CScript> CPelmorDoc::LoadScript(const std::string& name) {
    std::shared_ptr<CScript> script;
    try {
        script = std::make_shared<CScript>();
    } catch (const std::bad_alloc&) {
        throw CExecException("スクリプトオブジェクトの作成に失敗しました");
    }
    if (!GetScriptArchive()) OpenScriptArchive();
    try {
        script->Load(name);
    } catch (const CString& text) {
        throw CExecException(FormatError(text));
    }
    return script;
}

void CPelmorDoc::SetScript(std::shared_ptr<CScript> script) {
    m_CallStack.clear();
    // Frames belong to the calls of the stack just emptied.
    m_LocalFrames.clear();
    FreeLoadedScripts();
    m_CurrentScript = std::move(script);
    if (!m_CurrentScript) return;
    if (m_Flags) m_Flags->scriptName = m_CurrentScript->GetName();
    m_LoadedScripts.push_back(m_CurrentScript);
}

void CPelmorDoc::CallScript(std::shared_ptr<CScript> script) {
    if (!script) return;
    if (m_CallStack.size() >= kMaxCallDepth) {
        ShowScriptError(FormatString("関数の呼び出しが %zu 段を超えました", kMaxCallDepth));
        throw DOCUMENT_END_SCRIPT;
    }
    m_CallStack.push_back({m_CurrentScript ? m_CurrentScript->GetPc() : 0, m_CurrentScript});
    m_CurrentScript = std::move(script);
    m_CurrentScript->ComputeLayout();
    m_CurrentScript->SetPc(0);
    if (!m_CurrentScript->IsAttached()) {
        if (m_Flags) m_Flags->scriptName = m_CurrentScript->GetName();
        m_LoadedScripts.push_back(m_CurrentScript);
    }
}

bool CPelmorDoc::ReturnFromScript() {
    if (m_CurrentScript && !m_CurrentScript->IsAttached()) {
        m_CurrentScript.reset();
        if (!m_LoadedScripts.empty()) m_LoadedScripts.pop_back();
    }
    if (m_CallStack.empty()) return false;
    CALL_FRAME frame = std::move(m_CallStack.back());
    m_CallStack.pop_back();
    if (frame.script) frame.script->SetPc(frame.returnPc);
    m_CurrentScript = std::move(frame.script);
    return true;
}

size_t CPelmorDoc::CountLocalValues() const {
    size_t count = 0;
    for (const std::vector<SCRIPT_VALUE>& frame : m_LocalFrames) count += frame.size();
    return count;
}

void CPelmorDoc::FreeLoadedScripts() {
    std::erase_if(m_LoadedScripts, [](const std::shared_ptr<CScript>& s) { return !s || !s->IsAttached(); });
}

void CPelmorDoc::ReplaceCurrentScript(std::shared_ptr<CScript> script) {
    if (!script) return;
    if (!m_LoadedScripts.empty() && m_LoadedScripts.back() == m_CurrentScript)
        m_LoadedScripts.back() = script;
    else
        m_LoadedScripts.push_back(script);
    m_CurrentScript = std::move(script);
}

namespace {

constexpr uint32_t CallStackKey(size_t i) { return MakeStoreKey(kCallStackGroup, 0) + static_cast<uint32_t>(i); }

// Value i of a record, {0, 0, ""} when a damaged record lacks it.
SCRIPT_VALUE RecordValue(const KEYED_VALUES& record, size_t i) {
    return i < record.values.size() ? record.values[i] : SCRIPT_VALUE();
}

}  // namespace

std::vector<uint32_t> CPelmorDoc::LoadedScriptReturnPcs() const {
    std::vector<uint32_t> pcs;
    pcs.reserve(m_LoadedScripts.size());
    for (const std::shared_ptr<CScript>& script : m_LoadedScripts) pcs.push_back(script ? script->GetPc() : 0);
    // Walking the calls in order: the first call made from a loaded script after it was
    // entered holds its return pc, and each call of a script that is not attached enters
    // the next loaded script. A function defined by the script that calls it runs in
    // that same script object, whose live pc is then the function's, not the caller's.
    size_t entered = m_LoadedScripts.empty() ? 0 : 1;
    bool returnPcTaken = false;
    for (size_t j = 0; j < m_CallStack.size(); ++j) {
        const CALL_FRAME& frame = m_CallStack[j];
        if (!returnPcTaken && entered > 0 && frame.script == m_LoadedScripts[entered - 1]) {
            pcs[entered - 1] = frame.returnPc;
            returnPcTaken = true;
        }
        const std::shared_ptr<CScript>& callee = j + 1 < m_CallStack.size() ? m_CallStack[j + 1].script : m_CurrentScript;
        if (callee && !callee->IsAttached() && entered < m_LoadedScripts.size()) {
            ++entered;
            returnPcTaken = false;
        }
    }
    return pcs;
}

void CPelmorDoc::StoreCallStack(CKeyedValueStore& store) {
    store.EraseGroup(kCallStackGroup);
    // The group holds 65536 keys; a chain of calls never comes near.
    const size_t count = std::min<size_t>(m_LoadedScripts.size(), 0x10000);
    const std::vector<uint32_t> returnPcs = LoadedScriptReturnPcs();
    for (size_t i = 0; i < count; ++i) {
        const CScript* script = m_LoadedScripts[i].get();
        const bool top = i + 1 == count;
        KEYED_VALUES record;
        record.key = CallStackKey(i);
        record.values.push_back(SCRIPT_VALUE::String(script ? script->GetName() : ""));
        record.values.push_back(
            SCRIPT_VALUE::Integer(top ? GetSystemInt(SV_SAVE_POINT) : static_cast<int32_t>(returnPcs[i])));
        record.values.push_back(SCRIPT_VALUE::Integer(top ? 1 : 0));
        store.Set(record);
    }
}

void CPelmorDoc::RestoreCallStack(const CKeyedValueStore& store) {
    // A game never saves more scripts than calls can stack; records past that are damage.
    for (size_t i = 0; i <= kMaxCallDepth; ++i) {
        const KEYED_VALUES* record = store.Find(CallStackKey(i));
        if (!record) return;
        std::shared_ptr<CScript> script = LoadScript(RecordValue(*record, 0).text);
        if (i == 0)
            SetScript(script);
        else
            CallScript(script);
        if (RecordValue(*record, 2).value == 0) script->SetPc(static_cast<uint32_t>(RecordValue(*record, 1).value));
    }
}

void CPelmorDoc::ResumeSavePoint() {
    if (!m_CurrentStore || !m_CurrentScript) return;
    std::vector<const KEYED_VALUES*> records;
    m_CurrentStore->ListGroup(kCallStackGroup, records);
    for (const KEYED_VALUES* record : records) {
        if (RecordValue(*record, 2).value == 0) continue;
        const uint32_t id = static_cast<uint32_t>(RecordValue(*record, 1).value);
        if (!m_CurrentScript->JumpToSavePoint(id))
            ShowScriptError(FormatString("セーブポイント %u はこのスクリプトにありません", id));
    }
}
