// CSaveNote: the confirmation that the save page shows before it writes a slot. The
// dimmed box of the yes/no dialog with the question for saving into an empty slot (kind 0)
// or overwriting a used one (kind 1), Yes and No, the check box that switches this
// confirmation off, and a one-line comment field of at most 32 bytes of Shift-JIS text,
// typed through the input method, with a caret blinking every 300 ms and a button that
// clears the field.
//
// Built on the stack by the save page, made with Create, run once and destroyed; the
// comment is read after a Yes. Its only other lasting effect is the kind's setting,
// changed at once when the check box is clicked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/ime.h"
#include "screens/dialog_controls.h"

class CFontDIB;

class CSaveNote : public IDialogBox {
public:
    // Areas of "savenote.area" beside Yes, No and the check box.
    enum : int { AREA_CLEAR = 512 };
    static constexpr int kMaxComment = 32;
    static constexpr uint32_t kCaretPeriod = 300;

    CSaveNote();
    ~CSaveNote() override;

    // 0 when the kind (1 for a used slot, else 0) is switched off (nothing is made); -1
    // when the dialog cannot be made; 1 when it is ready, its field holding the slot's
    // comment (at most 32 bytes, cut where a character ends).
    int Create(const std::string& comment, int used);

    void OpenAnimation() override;
    // Ends the input method's entry, switches it off and hides the dialog.
    void Leave() override;
    // Switches the input method on for the field, then the open animation.
    void Enter() override;
    // The caret's blink; a composition is taken into the field; else the hover.
    void Update() override;
    // Removes the comment's last character.
    void OnBackspaceKey() override;
    // Yes or No ends the run; the check box flips the kind's setting; the clear button
    // empties the field.
    void Decide() override;

    // The comment as it stands (Shift-JIS).
    std::string GetComment() const { return std::string(m_Comment, static_cast<size_t>(m_Length)); }
    bool IsCaretShown() const { return m_CaretShown != 0; }
    CSpriteLayer* GetTextLine() { return m_TextLine.get(); }
    const IME_EDIT& GetEditRecord() const { return m_Edit; }

    // Where a key leads from an area (or from nothing, -1).
    static int NextArea(int from, int key);

private:
    // The comment into the text line with the caret after it.
    void DrawComment(bool present);
    void DrawCaret();
    // The entry begins afresh after the comment changed (its byte limit follows).
    void RestartIme();
    int KeyTarget(int from, int key) const override { return NextArea(from, key); }

    int m_Length = 0;
    std::unique_ptr<CFontDIB> m_Font;
    std::unique_ptr<CIme> m_Ime;
    char m_Comment[1024] = {};
    char m_Scratch[1024] = {};
    std::unique_ptr<CSpriteLayer> m_TextLine;
    uint32_t m_CaretDeadline = 0;
    int m_CaretShown = 1;
    IME_EDIT m_Edit;
};
