/*
 * Pops a sub-code and passes the command to the host's message window. Arguments are popped
 * whether or not a window exists, which keeps the stack depth the same.
 */
#include "script/func_mes_wnd.h"

#include "script/message_window.h"
#include "script/script_host.h"

void CFuncMesWnd::Execute(CScript*) {
    IMessageWindow* window = ScriptHost().GetMessageWindow();
    switch (PopValue().value) {
        case 0:
            if (window) window->ApplyColor();
            break;
        case 1:
            if (window) window->ResetTextArea();
            break;
        case 2:
            // The pop stands first because && would skip it without a window.
            if (PopValue().value != 1 && window) window->CloseAnimation();
            break;
        case 3: {
            const int32_t mode = PopValue().value;
            const int32_t id = PopValue().value;
            MESSAGE_RESULT result;
            if (window) result = window->ShowMessage(mode, id);
            PushValue(SCRIPT_VALUE(result.kind, result.value));
            break;
        }
        default:
            break;
    }
}
