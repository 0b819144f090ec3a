/*
 * Holds the one global document and the basic operations on its state. The status word is kept as
 * a system variable in the flag store, so it reads as 0 and writes are dropped while that variable
 * is missing. Nested runs alternate between serving application events and executing one
 * instruction, and thrown document codes carry control out of them.
 */
#include "script/pelmor_doc.h"

#include <new>

#include "core/exceptions.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "platform/sync.h"
#include "platform/win_defs.h"
#include "script/choice_history.h"
#include "script/keyed_value_store.h"
#include "script/script.h"
#include "script/script_vm.h"

namespace {
CPelmorDoc* g_Document = nullptr;
}

CPelmorDoc* GetDocument() {
    if (!g_Document) {
        g_Document = new (std::nothrow) CPelmorDoc();
        if (!g_Document) throw CExecException("Document Class の作成に失敗しました");
    }
    return g_Document;
}

CPelmorDoc* FindDocument() { return g_Document; }

void ReleaseDocument() {
    CPelmorDoc* doc = g_Document;
    // Cleared before the delete, so that FindDocument answers null, not a half-destroyed object,
    // to code that runs during the destructor.
    g_Document = nullptr;
    delete doc;
}

void CPelmorDoc::CreateFlagStore() {
    m_Flags.reset(new (std::nothrow) FLAG_SET);
    if (!m_Flags) throw CExecException("フラグの作成に失敗しました");
}

void CPelmorDoc::CreateScriptVM() {
    m_VM.reset(new (std::nothrow) CScriptVM);
    if (!m_VM) throw CExecException("スクリプトオブジェクトの作成に失敗しました");
    m_VM->Create();
}

SCRIPT_VALUE* CPelmorDoc::GetSystemVariable(size_t i) {
    if (!m_Flags || i >= m_Flags->systemVariables.size()) return nullptr;
    return &m_Flags->systemVariables[i];
}

int32_t CPelmorDoc::GetSystemInt(size_t i) {
    SCRIPT_VALUE* v = GetSystemVariable(i);
    return v ? v->value : 0;
}

void CPelmorDoc::SetSystemInt(size_t i, int32_t value) {
    if (SCRIPT_VALUE* v = GetSystemVariable(i)) *v = SCRIPT_VALUE::Integer(value);
}

bool CPelmorDoc::TestSystemFlag(uint32_t bits) const { return (GetStatusWord() & bits) != 0; }

uint32_t CPelmorDoc::GetStatusWord() const {
    if (!m_Flags || m_Flags->systemVariables.size() <= SV_STATUS) return 0;
    return static_cast<uint32_t>(m_Flags->systemVariables[SV_STATUS].value);
}

void CPelmorDoc::SetStatusWord(uint32_t word) { SetSystemInt(SV_STATUS, static_cast<int32_t>(word)); }

std::string CPelmorDoc::FormatError(const std::string& message) const {
    if (!m_CurrentScript) return message;
    return FormatString("%s(%u)\n%s", message.c_str(), static_cast<unsigned>(m_CurrentScript->GetLine()),
                        m_CurrentScript->GetName().c_str());
}

void CPelmorDoc::ShowScriptError(const std::string& message) const { App().MessageBox(FormatError(message), MB_OK); }

void CPelmorDoc::RunNested(const std::shared_ptr<CScript>& script) {
    while (App().PumpMessages()) {
        plat::Sleep(0);
        // Events are served outside the try, so a code thrown there, even code 1, leaves the
        // nested run and reaches the caller.
        AppEventOp(3, 0);
        try {
            m_VM->ExecuteInstruction(script);
        } catch (tagDOCUMENT_CODE code) {
            if (code == DOCUMENT_END_SCRIPT) return;
            throw;
        }
    }
}

void CPelmorDoc::AddAttachTotal(int32_t n) {
    // The first call opens a line whatever n is, so a leading -1 adds just one. Calls with 4, 3,
    // -1, 5 from empty give line totals 7 and 5 and a grand total of 12.
    if (m_LineTotals.empty() || n == -1) {
        m_LineTotals.push_back(0);
        if (n == -1) return;
    }
    m_LineTotals.back() = WrapAdd(m_LineTotals.back(), n);
    m_AttachTotal = WrapAdd(m_AttachTotal, n);
}

// Only op 2's answer carries information; the others return false even when they did their work.
bool CPelmorDoc::AppEventOp(int op, unsigned bits) {
    if (!m_AppEvent) return false;
    switch (op) {
        case 0:
            m_AppEvent->Clear(bits);
            return false;
        case 1:
            m_AppEvent->Set(bits);
            return false;
        case 2:
            return (m_AppEvent->Get() & bits) != 0;
        case 3:
            m_AppEvent->Pump(GetAppEventHost());
            return false;
        default:
            return false;
    }
}

void CPelmorDoc::KeepSavePointStore() {
    // With either store missing, the save point stays as it was.
    if (m_SavePointStore && m_CurrentStore) m_SavePointStore->Assign(*m_CurrentStore);
}

void CPelmorDoc::AddChoiceRecord() {
    if (m_ChoiceHistory && m_Flags && m_CurrentStore) m_ChoiceHistory->Add(*m_Flags, *m_CurrentStore);
}
