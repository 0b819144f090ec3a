// Family 11: a number drawn as message text, laid out as the text around it, and kept in
// the backlog as text.
#include <algorithm>
#include <cstdio>

#include "script/func_backlog.h"
#include "script/func_small.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

// A width of more digits than any number has is no width a script means.
constexpr int32_t kMaxDigits = 32;

}  // namespace

void CFuncValue::Execute(CScript*) {
    if (PopValue().value != 0) return;
    DrawNumber(PopValue().value);
}

std::string CFuncValue::FormatNumber(int32_t n, int32_t width, int32_t fullWidth) {
    char digits[48];
    std::snprintf(digits, sizeof digits, "%0*u", std::clamp(width, 0, kMaxDigits), static_cast<unsigned>(n));
    if (fullWidth != 1) return digits;
    std::string text;
    for (const char* d = digits; *d; ++d) {
        text += '\x82';
        text += static_cast<char>(0x4F + (*d - '0'));
    }
    return text;
}

void CFuncValue::DrawNumber(int32_t n) {
    const int32_t format = m_Doc->GetSystemInt(SV_NUMBER_FORMAT);
    const std::string text = FormatNumber(n, m_Doc->GetSystemInt(SV_NUMBER_WIDTH), format);

    CFuncBackLog().StartEntry();
    CHistoryBuffer* history = m_VM ? m_VM->GetHistory() : nullptr;
    HISTORY_ENTRY* entry = history ? history->GetCurrentEntry() : nullptr;
    if (entry && m_Doc->TestSystemFlag(STATUS_RECORD) && m_Doc->TestSystemFlag(STATUS_ENTRY_OPEN)) {
        if (format == 0 || format == 1) {
            // Replayed by the backlog as a text opcode with its bytes.
            entry->recordedCode.Append(format == 0 ? 11 : 10);
            for (char c : text) entry->recordedCode.Append(static_cast<uint8_t>(c));
            entry->recordedCode.Append(0);
        }
        // The message window reveals what the entry's text holds: the number is part of it.
        for (char c : text) entry->messageText.Append(static_cast<uint8_t>(c));
    }

    // Laid out and drawn as the story text around it is (the backlog replays it as that
    // text): on the line's baseline through the pen's conversion, with the text's outline.
    CScriptVM* vm = m_VM ? m_VM : m_Doc->GetScriptVM();
    if (vm) vm->DrawTextAtPen(text);
}
