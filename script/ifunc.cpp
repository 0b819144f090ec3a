/*
 * Binds a family object to the singletons; without a machine, pops give a default value and pushes
 * are dropped.
 */
#include "script/ifunc.h"

#include "frame/input.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

// Members are initialised in the order of their declaration, so m_Doc must stay declared before
// m_VM and m_Flags, which are read from it.
IFunc::IFunc()
    : m_Doc(GetDocument()), m_VM(m_Doc->GetScriptVM()), m_Input(GetInput()), m_Flags(m_Doc->GetFlagStore()) {}

SCRIPT_VALUE IFunc::PopValue() { return m_VM ? m_VM->Pop() : SCRIPT_VALUE(); }

void IFunc::PushValue(SCRIPT_VALUE value) {
    if (m_VM) m_VM->Push(std::move(value));
}
