/*
 * Runs a modal dialog for a saved record, in which the player edits a short comment through the
 * system input method and answers yes or no. Create builds a dimmed full-screen layer holding the
 * box and a separate sprite for the text line; Enter starts input and fades both in, Update runs
 * on each pass, and Leave ends input and hides them. The text lives in m_Comment with its byte
 * count in m_Length. Each change to it is followed by a redraw and an input restart, because the
 * room given to the input method depends on that count.
 */
#include "screens/save_note.h"

#include <cstring>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/get_time.h"
#include "core/redraw.h"
#include "frame/pelmor_view.h"
#include "platform/ime.h"
#include "render/anime_command.h"
#include "render/font_dib.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/string_draw.h"
#include "screens/dialog_controls.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 720;
constexpr uint32_t kDim = 0x7F000000;
constexpr int kSoundChannel = 4;
constexpr int kAnimeSteps = 12;
constexpr int kBackspace = 14;

// The comment box on the sheet and on the screen.
constexpr int kBoxX = 388, kBoxY = 207, kBoxSourceY = 184, kBoxWidth = 505, kBoxHeight = 264;
constexpr int kRowX = 410, kRowY = 238, kRowSourceX = 505, kRowWidth = 460, kRowHeight = 40;
// The comment field and the text line over it.
constexpr int kFieldX = 410, kFieldY = 313, kFieldWidth = 395, kFieldHeight = 29;
constexpr uint32_t kFieldColour = 0xFF242424;
// The text line covers rows 316 to 340, inside the field's 313 to 342.
constexpr int kLineY = 316, kLineHeight = 24;
// Width of one byte of text: a double-byte character takes two of these, which matches the
// 24-pixel cell given to the input method.
constexpr int kHalfCell = 12;
// The glyph flag added for the input method's drawing.
constexpr int32_t kImeGlyphFlag = 0x10;

constexpr DIALOG_CONTROL kControls[] = {
    {CSaveNote::AREA_YES, 494, 375, 94, 51, 0, 448, 51},
    {CSaveNote::AREA_NO, 694, 375, 94, 51, 94, 448, 51},
    {CSaveNote::AREA_CHECK, 660, 430, 20, 21, 255, 448, 21},
    {CSaveNote::AREA_CLEAR, 807, 315, 67, 25, 188, 448, 25},
};

}  // namespace

CSaveNote::CSaveNote() : IDialogBox(kControls, kBoxSourceY) {}

// The input method goes first, since m_Edit.target is a raw pointer to the text line released
// last.
CSaveNote::~CSaveNote() {
    m_Ime.reset();
    m_Font.reset();
    m_TextLine.reset();
}

// Returns 1 when ready, 0 when this kind of dialog is switched off, before anything is loaded, and
// -1 when a resource fails. Sprites made before a failure stay owned by the members.
int CSaveNote::Create(const std::string& comment, int used) {
    m_Kind = used != 0 ? 1 : 0;
    if (!IsDialogEnabled(static_cast<unsigned>(m_Kind))) return 0;
    try {
        m_Sheet.reset(LoadSprite("dialog_p.akb", nullptr, 0, -1, nullptr, 0, 0));
        if (!m_Sheet) return -1;
        m_Layer.reset(CreateSprite(0, 0, kScreenWidth, kScreenHeight, 119, 2));
        if (!m_Layer) return -1;
        LockRender();
        m_Layer->FillRect(0, 0, kScreenWidth, kScreenHeight, kDim, 1);
        m_Layer->AlphaOver(kBoxX, kBoxY, kBoxWidth, kBoxHeight, m_Sheet.get(), 0, kBoxSourceY);
        m_Layer->FillRect(kFieldX, kFieldY, kFieldWidth, kFieldHeight, kFieldColour, 1);
        UnlockRender();
        m_TextLine.reset(CreateSprite(kFieldX, kLineY, kFieldWidth, kLineHeight, 120, 2));
        if (!m_TextLine) return -1;
        m_Font = std::make_unique<CFontDIB>();
        m_Font->Create(GetFontFace());
        m_Font->SetSize(22, 22);
        m_Ime = std::make_unique<CIme>();
        if (!m_View || !m_Ime->Create(m_View->GetHandle())) return -1;
    } catch (const CExecException&) {
        return -1;
    }

    LockRender();
    // The row's picture depends on the kind: sheet row 280 (40 * 7) for an unused record, 120 (40
    // * 3) for a used one.
    m_Layer->AlphaBlend(kRowX, kRowY, kRowWidth, kRowHeight, m_Sheet.get(), kRowSourceX,
                        kRowHeight * (m_Kind == 0 ? 7 : 3));
    for (const DIALOG_CONTROL& control : kControls) ComposeDialogControl(m_Layer.get(), m_Sheet.get(), control, 0);
    UnlockRender();

    m_CaretShown = 1;
    // The copy below adds no terminator, so the zeros left here end the text.
    std::memset(m_Comment, 0, sizeof m_Comment);
    // A comment longer than the field (an old record's) is cut where a character ends.
    m_Length = GetSjisPrefixLength(comment.c_str(), std::min<int>(static_cast<int>(comment.size()), kMaxComment));
    std::memcpy(m_Comment, comment.data(), static_cast<size_t>(m_Length));
    DrawComment(false);

    m_Edit = IME_EDIT{};
    m_Edit.fontWidth = 22;
    m_Edit.fontHeight = 22;
    m_Edit.cellWidth = 24;
    m_Edit.unused1 = 24;
    m_Edit.glyphFlags = (m_Document ? m_Document->GetSystemInt(SV_TEXT_FLAGS) : 0) | kImeGlyphFlag;
    m_Edit.textColor = 0xFFFFFF;
    // The same grey as kFieldColour, so the composition's background blends into the field.
    m_Edit.backColor = 0x242424;
    m_Edit.clauseTextColor = 0x88CCFF;
    m_Edit.clauseBackColor = 0xFFFFFF;
    m_Edit.top = 0;
    // The composition is drawn across the text line, which it would not be with a right
    // limit inside the first character.
    m_Edit.right = kFieldWidth;
    m_Edit.bottom = kLineHeight;
    m_Edit.target = m_TextLine.get();
    return 1;
}

void CSaveNote::DrawComment(bool present) {
    if (!m_TextLine) return;
    LockRender();
    m_TextLine->ClearRect(0, 0, kFieldWidth, kLineHeight);
    STRING_DRAW_PARAM request;
    request.text = GetComment();
    request.halfWidth = kHalfCell;
    request.lineHeight = kLineHeight;
    request.colour = 0xFFFFFFFF;
    request.edgeColour = 0;
    request.flags = m_Document ? static_cast<uint32_t>(m_Document->GetSystemInt(SV_TEXT_FLAGS)) : 0;
    request.area = RECT{0, 0, kFieldWidth, kFieldHeight};
    request.target = m_TextLine.get();
    DrawStringWith(request, m_Font.get(), nullptr);
    UnlockRender();
    // Clearing the line wiped the caret too, so it is drawn again last, after the unlock because
    // DrawCaret takes the render lock itself.
    DrawCaret();
    if (present) RedrawIfReady();
}

void CSaveNote::DrawCaret() {
    if (!m_TextLine) return;
    // m_Length counts bytes, so three double-byte characters (6 bytes) put the caret at 72.
    const int x = m_Length * kHalfCell;
    LockRender();
    if (m_CaretShown && m_Length <= kMaxComment)
        m_TextLine->FillRect(x, 0, 2, kLineHeight, 0xFFFFFFFF, 1);
    else
        m_TextLine->ClearRect(x, 0, 2, kLineHeight);
    UnlockRender();
}

void CSaveNote::OpenAnimation() {
    if (!m_Layer || !m_TextLine) return;
    CSpriteAnime anime;
    for (CSpriteLayer* sprite : {m_Layer.get(), m_TextLine.get()}) {
        sprite->ClearAnime();
        sprite->AddAnimeCommand(AlphaFadeCommand(kAnimeSteps, 1, 0, 255));
        // Both sprites join one animation so that the box and its text fade in together.
        anime.AddSprite(sprite);
    }
    anime.PlayAndWait();
}

void CSaveNote::Enter() {
    m_Running = 1;
    m_Hovered = -1;
    plat::ImeEnable(true);
    // Only the room left is offered, so existing text and new input together stay within
    // kMaxComment.
    m_Edit.maxLength = kMaxComment - m_Length;
    m_Edit.buffer = m_Scratch;
    m_Edit.bufferSize = sizeof m_Scratch;
    if (m_Ime) m_Ime->BeginInput(&m_Edit);
    m_AreaMap.Load("savenote.area");
    OpenAnimation();
    // Set after the fade, so that its duration doesn't eat into the first blink.
    m_CaretDeadline = GetTime() + kCaretPeriod;
}

void CSaveNote::Leave() {
    if (m_Ime) m_Ime->EndInput();
    plat::ImeEnable(false);
    if (m_Layer) m_Layer->Hide();
    if (m_TextLine) m_TextLine->Hide();
}

// Ends the session and begins another so that the input method works with the room left after the
// latest edit. Call it after m_Length has changed.
void CSaveNote::RestartIme() {
    if (!m_Ime) return;
    m_Ime->EndInput();
    plat::ImeEnable(false);
    plat::ImeEnable(true);
    m_Edit.maxLength = kMaxComment - m_Length;
    m_Ime->BeginInput(&m_Edit);
}

void CSaveNote::Update() {
    // The signed difference handles the wrap: with a deadline of 0xFFFFFFF0 and a clock of 0x10 it
    // is 32, so the blink is due.
    const uint32_t now = GetTime();
    // Unsigned: right across the clock's wrap.
    if (static_cast<int32_t>(now - m_CaretDeadline) >= 0) {
        m_CaretShown = m_CaretShown ? 0 : 1;
        DrawCaret();
        RedrawIfReady();
        // Counted from now rather than from the old deadline, so a long stall gives one flip and
        // not a burst.
        m_CaretDeadline = now + kCaretPeriod;
    }
    m_Edit.buffer = m_Scratch;
    m_Edit.bufferSize = sizeof m_Scratch;
    // A composition, or one that has finished since the last pass (its messages may all
    // come in one pump), is taken into the field.
    if (m_Ime && (m_Ime->IsComposing() || m_Ime->GetState() == 2) && m_Length <= kMaxComment) {
        // The composition starts at the caret and gets the rest of the line: after 10 bytes, x is
        // 120 and 275 pixels remain.
        m_Ime->Run(m_Length * kHalfCell, kFieldWidth - m_Length * kHalfCell);
        if (m_Ime->GetState() == 2) {
            const std::string text = m_Ime->GetCompositionText();
            // Cut to whole characters that fit: with 3 bytes of room, only one double-byte
            // character is taken.
            const int n = GetSjisPrefixLength(text.c_str(), kMaxComment - m_Length);
            std::memcpy(m_Comment + m_Length, text.data(), static_cast<size_t>(n));
            m_Length += n;
        }
        // Done even when no text was accepted, since the composition was drawn over this line.
        DrawComment(true);
        RestartIme();
        WaitRelease(kBackspace);
        return;
    }
    UpdateHover();
}

void CSaveNote::OnBackspaceKey() {
    if (m_Length > 0) {
        // Asking for the longest whole-character prefix of one byte less drops exactly one
        // character: from 4 bytes of double-byte text, a limit of 3 gives 2.
        const int length = GetSjisPrefixLength(m_Comment, m_Length - 1);
        std::memset(m_Comment + length, 0, static_cast<size_t>(m_Length - length));
        m_Length = length;
        DrawComment(true);
        RestartIme();
    }
    WaitRelease(kBackspace);
}

void CSaveNote::Decide() {
    // Kept in a local because the button is needed again after the base class's Decide.
    const int area = m_Hovered;
    if (!FindControl(area)) return;
    DrawArea(area, 2);
    switch (area) {
    case AREA_YES:
        PlayDecideSound(kSoundChannel);
        m_Result = SELECT_RESULT{0, ANSWER_YES, ""};
        m_Running = 0;
        break;
    case AREA_NO:
        PlayCancelSound(kSoundChannel);
        m_Result = SELECT_RESULT{0, ANSWER_NO, ""};
        m_Running = 0;
        break;
    // Returns at once, skipping the base class's Decide, and the dialog keeps running.
    case AREA_CHECK: FlipCheck(); return;
    case AREA_CLEAR:
        PlayDecideSound(kSoundChannel);
        std::memset(m_Comment, 0, sizeof m_Comment);
        m_Length = 0;
        DrawComment(true);
        RestartIme();
        break;
    default: break;
    }
    ISelect::Decide();
    // Clear leaves the dialog open, so its pressed picture (2) must give way to the hovered (1) or
    // plain (0) one.
    if (area == AREA_CLEAR) DrawArea(AREA_CLEAR, m_Hovered == AREA_CLEAR ? 1 : 0);
}

// A key with no neighbour in its direction keeps the current area, and an unknown area, such as
// the -1 set by Enter, leads to Yes. Up from the check box goes to No, even if it was reached from
// Yes.
int CSaveNote::NextArea(int from, int key) {
    switch (from) {
    case AREA_YES:
        return key == KEY_UP ? AREA_CLEAR : key == KEY_DOWN ? AREA_CHECK : key == KEY_RIGHT ? AREA_NO : from;
    case AREA_NO:
        return key == KEY_UP ? AREA_CLEAR : key == KEY_DOWN ? AREA_CHECK : key == KEY_LEFT ? AREA_YES : from;
    case AREA_CHECK: return key == KEY_UP ? AREA_NO : from;
    case AREA_CLEAR: return key == KEY_DOWN ? AREA_NO : from;
    default: return AREA_YES;
    }
}
