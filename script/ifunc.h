// The base of every script command family. A family object is built on the stack by
// whoever calls it, bound to the document, the script machine, the input singleton and
// the flag store, and pops its sub-command number and arguments from the machine's
// value stack.
#pragma once

#include <cstdint>

#include "script/script_value.h"

class CInput;
class CPelmorDoc;
class CScript;
class CScriptVM;
struct FLAG_SET;

class IFunc {
public:
    // Binds the singletons (the document is made when it does not exist yet).
    IFunc();
    IFunc(const IFunc&) = delete;
    IFunc& operator=(const IFunc&) = delete;

    virtual void Execute(CScript* script) = 0;

protected:
    // Families are destroyed as the concrete objects they are built as.
    ~IFunc() = default;

    // Pops the machine's stack ({0, 0, ""}, shown, when it is empty).
    SCRIPT_VALUE PopValue();
    void PushValue(SCRIPT_VALUE value);
    void PushInt(int32_t value) { PushValue(SCRIPT_VALUE::Integer(value)); }

    CPelmorDoc* m_Doc = nullptr;
    CScriptVM* m_VM = nullptr;
    CInput* m_Input = nullptr;
    FLAG_SET* m_Flags = nullptr;
};
