/*
 * Follows the input method through window messages and keeps its text, clauses, cursor and state
 * for others to read under m_Lock. Create hooks the object into the window and BeginInput makes
 * OnMessage start acting on messages. Composition messages then update the copy until state 2
 * marks the entry finished. EndInput cancels a composition still open and stops the handling.
 */
#include "render/ime.h"

#include <algorithm>
#include <cstring>

#include "core/config_accessors.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "frame/window.h"
#include "platform/ime.h"
#include "platform/sync.h"
#include "platform/win_defs.h"

int GetSjisPrefixLength(const char* text, int n) {
    if (!text) return 0;
    if (n == -1) return static_cast<int>(std::strlen(text)) + 1;
    if (n < 0) return 0;
    int i = 0;
    while (i < n && text[i] != '\0') {
        int step = IsSjisLead(static_cast<unsigned char>(text[i])) ? 2 : 1;
        // A character that would cross the limit is left out whole: for bytes 41 82 A0 and n = 2
        // the walk stops at 1.
        if (i + step > n) break;
        if (step == 2 && text[i + 1] == '\0') break;
        i += step;
    }
    return i;
}

CIme::~CIme() {
    // The hook list refers to this object, so it must be taken out before the object goes.
    if (m_Hooked)
        if (CWinHookList* hooks = CWindow::HookListOf(m_hWnd)) hooks->Remove(this);
}

int CIme::Create(HWND hwnd) {
    m_Font = CreateImeRenderer(GetFontFace());
    if (!m_Font) {
        App().MessageBox("フォントの作成に失敗しました", 0);
        return 0;
    }
    m_hWnd = hwnd;
    // The first -1 ends the clause list for its readers.
    std::fill(std::begin(m_Clauses), std::end(m_Clauses), -1);
    if (CWinHookList* hooks = CWindow::HookListOf(hwnd)) {
        hooks->Add(this);
        m_Hooked = true;
    }
    return 1;
}

void CIme::BeginInput(IME_EDIT* edit) {
    CCriticalSectionLock lock(&m_Lock);
    m_Edit = edit;
    if (!plat::ImeGetOpenStatus()) plat::ImeSetOpenStatus(true);
    if (m_Font && edit) m_Font->SetSize(edit->fontWidth, edit->fontHeight);
    std::memset(m_Text, 0, sizeof m_Text);
    if (edit && edit->buffer && edit->bufferSize > 0) std::memset(edit->buffer, 0, static_cast<size_t>(edit->bufferSize));
    m_State = 0;
    m_Composing = false;
    m_Active = true;
}

void CIme::EndInput() {
    if (!m_Active) return;
    // m_Active must stay set during this wait, because OnMessage ignores messages without it and
    // m_Composing would never be cleared. The lock is taken only afterwards, so that the handler
    // can take it.
    if (m_Composing) {
        plat::ImeCancelComposition();
        // The cancelled composition ends with its own messages; wait for them.
        while (m_Composing && App().IsAlive()) {
            plat::Sleep(0);
            ServeAppEvents();
        }
    }
    CCriticalSectionLock lock(&m_Lock);
    // Cleared before the input method is closed; otherwise the WM_IME_NOTIFY case could open it
    // again.
    m_Active = false;
    if (plat::ImeGetOpenStatus()) plat::ImeSetOpenStatus(false);
    m_State = 0;
    m_Composing = false;
}

int CIme::GetState() {
    CCriticalSectionLock lock(&m_Lock);
    return m_State;
}

bool CIme::IsComposing() {
    CCriticalSectionLock lock(&m_Lock);
    return m_Composing;
}

std::string CIme::GetCompositionText() {
    CCriticalSectionLock lock(&m_Lock);
    return std::string(m_Text, strnlen(m_Text, sizeof m_Text));
}

std::vector<int32_t> CIme::GetClauses() {
    CCriticalSectionLock lock(&m_Lock);
    std::vector<int32_t> out;
    for (int32_t c : m_Clauses) {
        if (c == -1) break;
        out.push_back(c);
    }
    return out;
}

int CIme::GetCursor() {
    CCriticalSectionLock lock(&m_Lock);
    return m_Cursor;
}

bool CIme::IsConverting() {
    CCriticalSectionLock lock(&m_Lock);
    return m_Converting;
}

void CIme::PumpUntilInputReleased() {
    // The key or button that finished the entry must not be taken again by the game.
    CInput* input = FindInput();
    while (input && App().IsAlive()) {
        if (!input->Query(CInput::kDecide, 0) && !input->Query(CInput::kCancel, 0)) break;
        plat::Sleep(0);
        ServeAppEvents();
    }
}

intptr_t CIme::OnMessage(HWND, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!m_Active) return 0;
    switch (message) {
    case WM_IME_STARTCOMPOSITION: {
        CCriticalSectionLock lock(&m_Lock);
        m_Composing = true;
        return 1;
    }
    case WM_IME_ENDCOMPOSITION:
        // Runs before m_Composing is cleared and without the lock, so a loop waiting for the
        // composition to end goes on until the keys are released.
        PumpUntilInputReleased();
        {
            CCriticalSectionLock lock(&m_Lock);
            m_Composing = false;
        }
        return 1;
    case WM_IME_COMPOSITION: {
        CCriticalSectionLock lock(&m_Lock);
        // A finished text is kept: later compositions are ignored until the state is reset.
        if (m_State == 2 || !m_Composing) return 0;
        // The upper bound of 1023 leaves room in m_Text for the closing NUL.
        int maxLength = m_Edit ? std::clamp<int>(m_Edit->maxLength, 0, kTextSize - 1) : kTextSize - 1;
        bool handled = false;
        unsigned parts = static_cast<unsigned>(lParam);
        if (parts & GCS_COMPCLAUSE) {
            std::fill(std::begin(m_Clauses), std::end(m_Clauses), -1);
            std::vector<uint32_t> clauses = plat::ImeGetCompositionClauses(GCS_COMPCLAUSE);
            size_t n = std::min<size_t>(clauses.size(), kClauses);
            bool capped = false;
            for (size_t i = 0; i < n; ++i) {
                int32_t c = static_cast<int32_t>(clauses[i]);
                // Only the first boundary beyond the limit is pulled back to it: with a limit of
                // 10, 0 4 12 16 becomes 0 4 10 16.
                if (!capped && c > maxLength) {
                    c = maxLength;
                    capped = true;
                }
                m_Clauses[i] = c;
            }
            handled = true;
        }
        // Tested before the composition string, so a message that carries both keeps the final
        // text.
        if (parts & GCS_RESULTCLAUSE) {
            std::string result = plat::ImeGetCompositionText(GCS_RESULTSTR);
            int keep = GetSjisPrefixLength(result.c_str(), maxLength);
            std::memset(m_Text, 0, sizeof m_Text);
            std::memcpy(m_Text, result.data(), static_cast<size_t>(keep));
            m_State = 2;
            m_Converting = false;
            handled = true;
        } else if (parts & (GCS_COMPSTR | GCS_CURSORPOS)) {
            std::string comp = plat::ImeGetCompositionText(GCS_COMPSTR);
            if (comp.size() > static_cast<size_t>(maxLength)) comp.resize(static_cast<size_t>(maxLength));
            // The cut above may have split a double-byte character; this drops the half left over.
            int keep = GetSjisPrefixLength(comp.c_str(), static_cast<int>(comp.size()));
            std::memset(m_Text, 0, sizeof m_Text);
            std::memcpy(m_Text, comp.data(), static_cast<size_t>(keep));
            int length = keep;
            m_Cursor = std::min(length, plat::ImeGetCompositionValue(GCS_CURSORPOS));
            int deltaStart = plat::ImeGetCompositionValue(GCS_DELTASTART);
            // A cursor inside the text means a clause is being converted. With the cursor at the
            // end, an earlier conversion goes on only if the change starts at or past the end: for
            // length 8, cursor 8 and delta 8 keep it, delta 6 ends it.
            m_Converting = m_Cursor < length || (m_Converting && deltaStart >= length);
            m_State = 1;
            handled = true;
        }
        // With both parameters zero no branch above has run; the composition counts as finished
        // with empty text.
        if (wParam == 0 && lParam == 0) {
            std::memset(m_Text, 0, sizeof m_Text);
            m_State = 2;
        }
        return handled ? 1 : 0;
    }
    case WM_IME_NOTIFY:
        if (wParam == IMN_SETOPENSTATUS && !plat::ImeGetOpenStatus()) plat::ImeSetOpenStatus(true);
        return 0;
    default: return 0;
    }
}
