// Japanese text entry for the save comment: a hook that follows the input method's
// composition, and the record through which the caller receives the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/critical_section.h"
#include "frame/win_hook.h"
#include "render/ime_renderer.h"

class CSpriteLayer;

// The edit record that the caller fills and keeps alive during entry.
struct IME_EDIT {
    int32_t fontWidth = 0;
    int32_t fontHeight = 0;
    int32_t cellWidth = 0;    // pixels of a double-byte character; a single byte takes half
    int32_t unused1 = 0;
    int32_t glyphFlags = 0;
    uint32_t textColor = 0;
    uint32_t backColor = 0;   // also the glyph's edge colour
    uint32_t clauseTextColor = 0;
    uint32_t clauseBackColor = 0;
    int32_t unused2 = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t maxLength = 0;    // bytes
    char* buffer = nullptr;   // the caller's text buffer
    int32_t bufferSize = 0;
    CSpriteLayer* target = nullptr;
};

// Length in bytes of the longest prefix of at most n bytes that ends on a character
// boundary. n = -1: the text's length with its NUL; a negative n gives 0; a NUL ends the walk.
int GetSjisPrefixLength(const char* text, int n);

class CIme : public IWinHook {
public:
    static constexpr int kTextSize = 1024;
    static constexpr int kClauses = 1024;

    ~CIme() override;

    // Makes the glyph renderer on the configured face and adds the hook to the window's
    // chain; answers 1. Without a renderer it says so and answers 0, and the caller does
    // without text entry.
    int Create(HWND hwnd);
    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Keeps the record, opens the input method and sizes the renderer from the record.
    void BeginInput(IME_EDIT* edit);
    // While composing: keeps the caller's buffer and the record's band of the target
    // layer showing the composition (starting at x, at most `width` pixels of half cells),
    // with the clause being converted highlighted, until the composition ends or
    // finishes or the window closes. The last two arguments are not used.
    void Run(int x, int width, int unused1 = 0, int unused2 = 0);
    void EndInput();

    // 0 nothing yet, 1 text received, 2 finished.
    int GetState();
    bool IsComposing();
    bool IsActive() const { return m_Active; }
    // A copy of the composition text (Shift-JIS).
    std::string GetCompositionText();
    std::vector<int32_t> GetClauses();
    int GetCursor();
    bool IsConverting();

private:
    void PumpUntilInputReleased();
    // Draws the text into the band from x, each character on its cell's background, and
    // the characters from clauseStart (a byte offset) for clauseLength bytes again in the
    // clause's colours.
    void DrawComposition(const std::string& text, int x, int clauseStart, int clauseLength);

    std::unique_ptr<IImeRenderer> m_Font;

    HWND m_hWnd = nullptr;
    bool m_Active = false;
    bool m_Composing = false;
    bool m_Converting = false;
    int m_State = 0;
    char m_Text[kTextSize] = {};
    int32_t m_Clauses[kClauses];
    int m_Cursor = 0;
    IME_EDIT* m_Edit = nullptr;
    CCriticalSection m_Lock;
    bool m_Hooked = false;
};
