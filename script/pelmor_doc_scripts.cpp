// The document's scripts: the current one, the chain of loaded ones from the script
// made current to the one running, the attached ones and the call stack.
#include <algorithm>
#include <new>

#include "app/exceptions.h"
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

void CPelmorDoc::FreeLoadedScripts() {
    std::erase_if(m_LoadedScripts, [](const std::shared_ptr<CScript>& s) { return !s || !s->IsAttached(); });
}
