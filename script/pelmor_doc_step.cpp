// The document's step, what it does with the document codes, and the attach runs that
// count text without drawing it.
#include "core/config_accessors.h"
#include "script/keyed_value_store.h"
#include "script/message_window.h"
#include "script/pelmor_doc.h"
#include "script/script.h"
#include "script/script_host.h"
#include "script/script_vm.h"

int CPelmorDoc::Step() {
    if (!m_VM) return 0;
    try {
        AppEventOp(3, 0);
        m_VM->ExecuteInstruction(m_CurrentScript);
        return 1;
    } catch (tagDOCUMENT_CODE code) {
        return HandleDocumentCode(code);
    }
}

int CPelmorDoc::HandleDocumentCode(tagDOCUMENT_CODE code) {
    switch (code) {
        case DOCUMENT_QUIT:
            return 0;
        case DOCUMENT_RETURN:
            PopLocalFrame();
            [[fallthrough]];
        case DOCUMENT_END_SCRIPT:
            return ReturnFromScript() ? 1 : 0;
        case DOCUMENT_RESTORE:
            if (m_CurrentStore) RestoreCallStack(*m_CurrentStore);
            // The game goes on from a saved state (a load, the end of a scene skip, a jump
            // back): the page the window showed belongs to the state it left, and the text
            // area and pen that came back with the save are those of the page it was on.
            if (IMessageWindow* window = ScriptHost().GetMessageWindow()) window->StartNewPage();
            return 1;
        default:
            return 1;
    }
}

namespace {

// An attach or measuring run turns the scene skip off and sets its status bit; whatever
// way the run ends, also when a document code passes through it, the scene skip setting
// and the bit are put back. A bit that was set before the run stays as it is then.
class AttachRunState {
public:
    AttachRunState(CPelmorDoc& doc, uint32_t bit)
        : m_Doc(doc), m_Bit(bit), m_WasSet(doc.TestSystemFlag(bit)),
          m_SceneSkip(GetConfigInt(config_keys::kSceneSkip) == 1) {
        SetConfigInt(config_keys::kSceneSkip.path, 0);
        doc.SetStatusBits(bit);
    }
    ~AttachRunState() {
        if (!m_WasSet) m_Doc.ClearStatusBits(m_Bit);
        SetConfigInt(config_keys::kSceneSkip.path, m_SceneSkip ? 1 : 0);
    }
    AttachRunState(const AttachRunState&) = delete;
    AttachRunState& operator=(const AttachRunState&) = delete;

private:
    CPelmorDoc& m_Doc;
    uint32_t m_Bit;
    bool m_WasSet;
    bool m_SceneSkip;
};

std::shared_ptr<CScript> MakeAttachScript(const CScript& source, uint32_t pc) {
    auto script = std::make_shared<CScript>();
    script->LoadView("Attach Script", source, pc);
    return script;
}

}  // namespace

int32_t CPelmorDoc::RunAttachScript(const CScript& source, uint32_t pc) {
    AttachRunState state(*this, STATUS_ATTACH_RUN);
    m_AttachTotal = 0;
    RunNested(MakeAttachScript(source, pc));
    return m_AttachTotal;
}

void CPelmorDoc::MeasureAttachScript(const CScript& source, uint32_t pc, std::vector<int32_t>& lineTotals) {
    AttachRunState state(*this, STATUS_MEASURE_RUN);
    ResetAttachTotals();
    RunNested(MakeAttachScript(source, pc));
    lineTotals = m_LineTotals;
}
