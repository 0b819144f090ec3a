// The text reveal: character cells copied from the text source into the window's text
// sprite one per step, following the same wrapping as the drawing; showing all at once;
// the text area's reset; the speaker's name; the click-wait icon.
//
// The reveal works in the coordinates of the 1280 × 225 band: rows 0-224 of the source
// hold the window's text where the window's text sprite shows it. Text bytes are the
// backlog entry's: Shift-JIS, 0x1C 0x00 a line break (0x1C with another byte a pair that
// does nothing), ending in one 0.
#include <cstring>

#include "core/config_accessors.h"
#include "core/get_time.h"
#include "core/redraw.h"
#include "core/str_util.h"
#include "frame/input.h"
#include "render/anime_command.h"
#include "render/font_dib.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "scene/mes_settings.h"
#include "scene/mes_wnd.h"
#include "script/flag_set.h"
#include "script/func_string.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

// Edges of the text area in band coordinates: 1100 - 260 = 840 wide and 220 - 60 = 160 high.
// ResetTextArea puts the pen at its top-left corner.
constexpr int32_t kAreaLeft = 260, kAreaTop = 60, kAreaRight = 1100, kAreaBottom = 220;
constexpr int32_t kTextLayer = 1;
constexpr uint8_t kControl = 0x1C;
// Added to the ordinary delay after a pausing character, in the units of GetTime.
constexpr uint32_t kPunctuationPause = 300;
constexpr int kClickWaitSteps = 50;

// The name line: its area, the strip it occupies, its font.
constexpr int32_t kNameTop = 30, kNameBottom = 190, kNameStripHeight = 30, kNameFontSize = 28;

bool SceneSkipOn() { return GetConfigInt(config_keys::kSceneSkip) == 1; }

// "。", "、", "・" and the full-width space pause the reveal.
bool IsPausing(uint8_t lead, uint8_t second) {
    return lead == 0x81 && (second == 0x42 || second == 0x41 || second == 0x45 || second == 0x40);
}

// The text area and pen (46-51) and the status word (55) as they were; put back however
// the name's drawing ends.
class NameLineState {
public:
    explicit NameLineState(CPelmorDoc& doc) : m_Doc(doc) {
        for (size_t i = 0; i < kCount; ++i) m_Saved[i] = Variable(SV_AREA_LEFT + i);
        m_Status = Variable(SV_STATUS);
    }
    ~NameLineState() {
        for (size_t i = 0; i < kCount; ++i) Restore(SV_AREA_LEFT + i, m_Saved[i]);
        Restore(SV_STATUS, m_Status);
    }

private:
    // With the ids 46 to 51 this is 51 - 46 + 1 = 6: four edges and two pen coordinates. It holds
    // only while those ids stay consecutive.
    static constexpr size_t kCount = SV_PEN_Y - SV_AREA_LEFT + 1;
    // A variable the document does not have is saved as an empty value, and Restore then skips it.
    SCRIPT_VALUE Variable(size_t i) {
        const SCRIPT_VALUE* v = m_Doc.GetSystemVariable(i);
        return v ? *v : SCRIPT_VALUE{};
    }
    void Restore(size_t i, const SCRIPT_VALUE& value) {
        if (SCRIPT_VALUE* v = m_Doc.GetSystemVariable(i)) *v = value;
    }
    CPelmorDoc& m_Doc;
    SCRIPT_VALUE m_Saved[kCount];
    SCRIPT_VALUE m_Status;
};

}  // namespace

// During a scene skip nothing is touched, not even the reveal position. Otherwise the six values
// go to consecutive variables from SV_AREA_LEFT on, so their order must match the ids: the edges,
// then the pen.
void CMesWnd::ResetTextArea() {
    if (SceneSkipOn()) return;
    const int32_t values[] = {kAreaLeft, kAreaTop, kAreaRight, kAreaBottom, kAreaLeft, kAreaTop};
    for (size_t i = 0; i < std::size(values); ++i) m_Document->SetSystemInt(SV_AREA_LEFT + i, values[i]);
    m_Document->SetSystemInt(SV_TEXT_LAYER, kTextLayer);
    m_CellOrigin = {kAreaLeft, kAreaTop};
    // -1 makes the next reveal start at byte 0. Decide sets a position of its own instead when the
    // next message continues on the same page.
    m_RevealPosition = -1;
    // Only the source is wiped here; what has already been copied to m_Text is left alone.
    if (CSpriteLayer* source = GetTextSourceLayer()) {
        CCriticalSectionLock drawing(&RenderLock);
        source->FillRect(0, 0, kWidth, m_Text ? m_Text->GetHeight() : kHeight, 0, 1);
    }
    MesMenuOpen = GetMesWndOpen();
}

// Without an entry or text the buffer becomes a lone 0, so the readers that take size - 1 as the
// text's length get 0 rather than -1.
void CMesWnd::TakeEntryText() {
    CScriptVM* vm = m_Document->GetScriptVM();
    HISTORY_ENTRY* entry = vm && vm->GetHistory() ? vm->GetHistory()->GetCurrentEntry() : nullptr;
    if (entry && !entry->messageText.Empty())
        m_TextBytes = entry->messageText.Bytes();
    else
        m_TextBytes.assign(1, 0);
}

// Goes on from a position kept by a continued message, or from 0 after a reset. m_CellOrigin must
// already hold the pen position where this text was drawn, or the cells copied would not match the
// bytes.
void CMesWnd::BeginReveal() {
    if (m_RevealPosition < 0) m_RevealPosition = 0;
    m_RevealStart = m_RevealPosition;
    m_RevealRunning = 1;
    const float speed = static_cast<float>(GetPercentSetting(config_keys::kMesWndSpeed)) / 100.0f;
    // Speed 0 gives a delay of 150, 50 gives 75 and 100 gives 0.
    m_CharacterDelay = static_cast<int32_t>((1.0f - speed) * 150.0f);
    // The first character is due at once.
    m_NextCellTime = GetTime();
    m_CellCursor = m_CellOrigin;
}

// The running flag is raised first because ShowAll does nothing without it. The argument 0 leaves
// the click-wait icon off.
void CMesWnd::RevealAtOnce() {
    if (m_RevealPosition < 0) m_RevealPosition = 0;
    m_RevealRunning = 1;
    ShowAll(0);
}

// Source and target use the same coordinates, so both must keep the same layout. If either is
// absent the copy is skipped, while the reveal still advances.
void CMesWnd::CopyCell(CSpriteLayer* source, int x, int y, int width, int height) {
    if (!source || !m_Text) return;
    CCriticalSectionLock drawing(&RenderLock);
    m_Text->Copy(x, y, width, height, source, x, y, 1);
}

void CMesWnd::RevealStep() {
    const uint32_t now = GetTime();
    // The signed difference survives the clock's wrap: now 5 against a due time of 0xFFFFFFFB
    // gives 10, which is due.
    if (static_cast<int32_t>(now - m_NextCellTime) < 0) return;
    const int32_t w = m_Document->GetSystemInt(SV_CELL_WIDTH);
    const int32_t h = m_Document->GetSystemInt(SV_LINE_HEIGHT);
    const RECT area{m_Document->GetSystemInt(SV_AREA_LEFT), m_Document->GetSystemInt(SV_AREA_TOP),
                    m_Document->GetSystemInt(SV_AREA_RIGHT), m_Document->GetSystemInt(SV_AREA_BOTTOM)};
    // Past the area's bottom the reveal waits for a click, which shows the rest.
    auto pastBottom = [&] { return int64_t{m_CellCursor.y} + h > area.bottom; };
    if (pastBottom()) return;
    const int32_t size = static_cast<int32_t>(m_TextBytes.size());
    // The last byte is the closing 0, so two double-byte characters make 5 bytes and the text ends
    // at position 4. This test also guarantees that the byte after the current one can be read
    // below.
    if (m_RevealPosition < 0 || m_RevealPosition >= size - 1) {
        ShowAll(1);
        return;
    }
    CSpriteLayer* source = GetTextSourceLayer();
    uint32_t pause = 0;
    const uint8_t b = m_TextBytes[static_cast<size_t>(m_RevealPosition)];
    if (IsSjisLead(b)) {
        const char character[2] = {static_cast<char>(b), static_cast<char>(m_TextBytes[static_cast<size_t>(m_RevealPosition) + 1])};
        m_RevealPosition += 2;
        if (IsPausing(b, static_cast<uint8_t>(character[1])) && GetConfigInt(config_keys::kMesWndKutoutenWait) != 0)
            pause = kPunctuationPause;
        // The same wrapping the drawing applied.
        if (CScriptVM* vm = m_Document->GetScriptVM())
            vm->CheckLineStart(character, m_CellCursor.x, m_CellCursor.y, w, h, area);
        // The wrap can move the cursor to a new line, so the bottom is tested again. The
        // character's bytes are already consumed, but ShowAll copies the whole source and so
        // includes it.
        if (pastBottom()) return;
        CopyCell(source, m_CellCursor.x, m_CellCursor.y, w, h);
        m_CellCursor.x = WrapAdd(m_CellCursor.x, w);
    } else if (b == kControl) {
        // Both bytes are consumed whatever the second is. A pair copies no cell but still costs
        // one delay.
        const uint8_t second = m_TextBytes[static_cast<size_t>(m_RevealPosition) + 1];
        m_RevealPosition += 2;
        if (second == 0) {
            m_CellCursor.y = WrapAdd(m_CellCursor.y, h);
            m_CellCursor.x = area.left;
        }
    } else {
        m_RevealPosition += 1;
        // A single-byte character takes half a cell: a width of 28 gives 14.
        CopyCell(source, m_CellCursor.x, m_CellCursor.y, w / 2, h);
        m_CellCursor.x = WrapAdd(m_CellCursor.x, w / 2);
    }
    // Finishing in the same step as the last character spares a further delay before the icon
    // starts.
    if (m_RevealPosition >= size - 1 || pastBottom()) {
        ShowAll(1);
        return;
    }
    RedrawIfReady();
    // Counted from now, not from the missed due time, so a late pass does not cause a burst of
    // characters. At speed 50 a pausing character holds the next one back by 75 + 300 = 375.
    m_NextCellTime = now + static_cast<uint32_t>(m_CharacterDelay) + pause;
}

// Does nothing unless a reveal is running, so callers such as Update and Cancel need not check
// first. It copies the full text, ends the reveal and, for startIcon 1, starts the icon unless it
// is already running.
void CMesWnd::ShowAll(int startIcon) {
    if (!m_RevealRunning) return;
    if (m_Text) {
        if (CSpriteLayer* source = GetTextSourceLayer()) CopyCell(source, 0, 0, kWidth, m_Text->GetHeight());
    }
    RedrawIfReady();
    m_RevealRunning = 0;
    if (startIcon == 1 && !m_ClickWaitRunning) StartClickWait();
}

// 0 while the message's voice plays, otherwise 1. Update compares this with the icon's current
// variant on its passes and switches when they differ.
int CMesWnd::ClickWaitVariant() { return IsVoicePlaying() && HasVoice() ? 0 : 1; }

void CMesWnd::StartClickWait() {
    if (!m_ClickWait || !m_Pronpt || !m_ClickWaitAnime) return;
    ANIME_COMMAND frames;
    frames.Flags = ANIME_CUSTOM;
    frames.StepCount = kClickWaitSteps;
    // The command holds a plain pointer while m_Pronpt keeps ownership, so the object must outlive
    // the animation list.
    frames.UserAnime = m_Pronpt.get();
    ANIME_COMMAND loop;
    loop.Flags = ANIME_LOOP;
    loop.StepCount = 1;
    loop.LoopCount = -1;
    // Goes back to command 0, the custom frames added first; the order of the two additions
    // matters.
    loop.LoopTarget = 0;
    // A restart (the window opened again) begins a fresh list rather than growing it.
    m_ClickWait->ClearAnime();
    m_ClickWait->AddAnimeCommand(frames);
    m_ClickWait->AddAnimeCommand(loop);
    {
        // The inner block releases the sprite's lock before Play is called.
        CCriticalSectionLock lock(m_ClickWait->GetLock());
        m_Pronpt->Setup(GetSheet(), m_ClickWait.get(), ClickWaitVariant());
    }
    m_ClickWaitAnime->Play(0, 0, 15, 0);
    m_ClickWaitRunning = 1;
}

// Draws the name into the source with a temporary text area, then copies its strip to the window
// in one go, so it is not typed out. Enter calls it before BeginReveal. An entry without a name
// draws nothing.
void CMesWnd::DrawName() {
    CScriptVM* vm = m_Document->GetScriptVM();
    HISTORY_ENTRY* entry = vm && vm->GetHistory() ? vm->GetHistory()->GetCurrentEntry() : nullptr;
    if (!entry || entry->name.empty()) return;
    CSpriteLayer* source = GetTextSourceLayer();
    {
        // Must come before the changes below. The closing brace puts the area, pen and status
        // back, so the message's own reveal reads its own values.
        NameLineState saved(*m_Document);
        m_Document->ClearStatusBits(STATUS_RECORD | STATUS_ENTRY_OPEN);
        const int32_t area[] = {kAreaLeft, kNameTop, kAreaRight, kNameBottom};
        for (size_t i = 0; i < std::size(area); ++i) m_Document->SetSystemInt(SV_AREA_LEFT + i, area[i]);
        CFontDIB font;
        font.Create(GetFontFace());
        font.SetSize(kNameFontSize, kNameFontSize);
        STRING_DRAW_PARAM request;
        request.text = entry->name;
        request.x = kAreaLeft;
        request.y = kNameTop;
        request.halfWidth = kNameFontSize / 2;
        request.lineHeight = kNameFontSize;
        request.colour = static_cast<uint32_t>(m_Document->GetSystemInt(SV_TEXT_COLOR));
        request.edgeColour = static_cast<uint32_t>(m_Document->GetSystemInt(SV_EDGE_COLOR));
        request.flags = kGlyphBold | kGlyphOutline;
        request.area = RECT{kAreaLeft, kNameTop, kAreaRight, kNameBottom};
        request.lineStartCheck = 0;
        request.target = source;
        if (source) {
            CCriticalSectionLock drawing(&RenderLock);
            CFuncString().DrawString(request, &font);
        }
    }
    // The strip covers rows 30 to 59 and ends just above the text area's top at 60, so no message
    // text is copied ahead of its reveal.
    CopyCell(source, kAreaLeft, kNameTop, kAreaRight - kAreaLeft, kNameStripHeight);
}
