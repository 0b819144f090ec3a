// The IME's own composition window: the composition drawn into the caller's layer and
// copied into the caller's buffer while the player types.
#include <algorithm>
#include <cstring>

#include "core/redraw.h"
#include "core/render_control.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "platform/sync.h"
#include "render/ime.h"

void CIme::Run(int x, int width, int, int) {
    IME_EDIT* edit = m_Edit;
    if (!edit) return;
    if (edit->buffer && edit->bufferSize > 0) std::memset(edit->buffer, 0, static_cast<size_t>(edit->bufferSize));
    const int half = edit->cellWidth / 2;
    const int halfCells = half > 0 ? width / half : 0;
    // What the caller's buffer and the layer show, from turn to turn.
    std::string shown;
    int clauseShown = 0;
    int clauseLengthShown = 0;
    bool highlighted = false;

    for (;;) {
        {
            CCriticalSectionLock lock(&m_Lock);
            if (!m_Composing || m_State == 2) break;
        }
        if (!App().IsAlive()) break;
        plat::Sleep(0);
        ServeAppEvents();

        std::string text;
        bool converting = false;
        int clauseStart = -1;
        int clauseLength = -1;
        {
            CCriticalSectionLock lock(&m_Lock);
            // The text is cut in place to what the band (and the caller's buffer) holds,
            // never inside a character.
            int limit = halfCells;
            if (edit->buffer && edit->bufferSize > 0) limit = std::min(limit, edit->bufferSize - 1);
            const int length = GetSjisPrefixLength(m_Text, std::min(limit, kTextSize - 1));
            std::memset(m_Text + length, 0, sizeof m_Text - static_cast<size_t>(length));
            text.assign(m_Text, static_cast<size_t>(length));
            converting = m_Converting;
            if (converting) {
                // The clause being converted starts at the cursor.
                clauseStart = m_Cursor;
                for (int i = 0; i < kClauses && m_Clauses[i] != -1; ++i) {
                    if (m_Clauses[i] != m_Cursor) continue;
                    clauseLength = (i + 1 < kClauses ? m_Clauses[i + 1] : -1) - m_Cursor;
                    break;
                }
            }
        }
        const bool sameText = text == shown;
        if (!converting && !highlighted && sameText) continue;
        if (converting && sameText && highlighted && clauseStart == clauseShown && clauseLength == clauseLengthShown)
            continue;
        if (edit->buffer && edit->bufferSize > 0) {
            std::memset(edit->buffer, 0, static_cast<size_t>(edit->bufferSize));
            std::memcpy(edit->buffer, text.data(), text.size());
        }
        shown = text;
        if (!converting && highlighted) {
            // The highlighted clause stays on the layer until the text changes again.
            highlighted = false;
        } else {
            IRenderControl* control = GetRenderControl();
            CCriticalSectionLock drawing(control ? control->GetRenderLock() : nullptr);
            if (m_Font) m_Font->SetAlpha(edit->target, x, edit->top, width, edit->bottom - edit->top, 0);
            DrawComposition(text, x, converting ? clauseStart : -1, converting ? clauseLength : -1);
            if (converting) {
                clauseShown = clauseStart;
                clauseLengthShown = clauseLength;
                highlighted = true;
            }
        }
        RedrawIfReady();
    }
}

void CIme::DrawComposition(const std::string& text, int x, int clauseStart, int clauseLength) {
    IME_EDIT* edit = m_Edit;
    if (!m_Font || !edit) return;
    const int half = edit->cellWidth / 2;
    const int bandHeight = edit->bottom - edit->top;
    const int length = static_cast<int>(text.size());
    // Characters from byte offset `from` to `to`, the first at cellX, each on its cell's
    // background; a cell that would end beyond the band's right limit, or a lead byte left
    // alone, ends the run.
    auto drawRun = [&](int from, int to, int cellX, uint32_t textColour, uint32_t backColour, uint32_t edgeColour) {
        for (int i = from; i < to;) {
            const bool wide = IsSjisLead(static_cast<unsigned char>(text[i]));
            if (wide && i + 1 >= length) break;
            const int cell = wide ? edit->cellWidth : half;
            if (cellX + cell > edit->right) break;
            m_Font->FillRect(edit->target, cellX, edit->top, cell, bandHeight, backColour | 0xFF000000u);
            // The glyph sits at the layer's top, as the band is laid out from there.
            m_Font->DrawChar(text.c_str() + i, cellX, 0, textColour, edgeColour, edit->target, edit->glyphFlags);
            cellX += cell;
            i += wide ? 2 : 1;
        }
    };
    drawRun(0, length, x, edit->textColor, edit->backColor, edit->backColor);
    // The clause again, in its own colours with a black edge.
    if (clauseStart >= 0 && clauseLength > 0)
        drawRun(clauseStart, std::min(length, clauseStart + clauseLength), x + clauseStart * half,
                edit->clauseTextColor, edit->clauseBackColor, 0);
}
