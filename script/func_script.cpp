/*
 * Loads a named script and hands it to the document as a jump, a call or an attached call.
 */
#include "script/func_script.h"

#include <memory>
#include <string>

#include "script/pelmor_doc.h"
#include "script/script.h"
#include "script/script_vm.h"

void CFuncScript::Execute(CScript*) {
    const int32_t sub = PopValue().value;
    if (sub < 0 || sub > 2) return;
    const std::string name = PopValue().text;
    std::shared_ptr<CScript> loaded = m_Doc->LoadScript(name);
    switch (sub) {
        case 0:
            m_Doc->SetScript(std::move(loaded));
            m_VM->ClearStack();
            break;
        case 1:
            m_Doc->CallScript(std::move(loaded));
            m_VM->ClearStack();
            break;
        case 2:
            loaded->SetAttached();
            // The list takes its own shared reference here, before the move in the next statement
            // leaves `loaded` empty.
            m_Doc->GetAttachedScripts().push_back(loaded);
            m_Doc->CallScript(std::move(loaded));
            break;
    }
}
