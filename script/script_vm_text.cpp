// Story text: decoding a text run, recording it into the open history entry, laying it
// out from the system variables and handing it to the glyph drawer; the escapes for
// line breaks and nested text runs.
#include "app/config_accessors.h"
#include "app/str_util.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script.h"
#include "script/script_vm.h"

namespace {

// Story text nests a reading in a line, hardly ever a run in a run; this is far beyond.
constexpr int kMaxNestedRuns = 16;

bool SceneSkipOn() { return GetConfigInt(config_keys::kSceneSkip) == 1; }

// The two-byte character that a one-byte code of a text run stands for: 0x01-0x53 the
// hiragana, 0xB1-0xBA the full-width digits, 0xC2-0xDB the full-width capitals.
uint16_t DecodeTextCode(uint8_t b) {
    return static_cast<uint16_t>(static_cast<int32_t>(static_cast<int8_t>(b)) - 0x7D62);
}

// A nested text run shifts the text area and the pen; whatever way the run ends, the
// area, the pen and the run's status bit are put back. When a code passes through after
// the state was replaced (a load puts in the saved state, whose bit is clear), the
// replaced state is left alone.
class NestedRunState {
public:
    explicit NestedRunState(CPelmorDoc& doc) : m_Doc(doc), m_WasNested(doc.TestSystemFlag(STATUS_NESTED_RUN)) {
        for (size_t i = 0; i < kCount; ++i) m_Saved[i] = doc.GetSystemInt(SV_AREA_LEFT + i);
    }
    ~NestedRunState() {
        if (!m_Restored && m_Doc.TestSystemFlag(STATUS_NESTED_RUN)) Restore();
    }
    void Restore() {
        m_Restored = true;
        if (!m_WasNested) m_Doc.ClearStatusBits(STATUS_NESTED_RUN);
        for (size_t i = 0; i < kCount; ++i) m_Doc.SetSystemInt(SV_AREA_LEFT + i, m_Saved[i]);
    }

private:
    static constexpr size_t kCount = SV_PEN_Y - SV_AREA_LEFT + 1;  // 46-51
    CPelmorDoc& m_Doc;
    bool m_WasNested;
    bool m_Restored = false;
    int32_t m_Saved[kCount] = {};
};

}  // namespace

std::string CScriptVM::ReadTextRun(CScript& script, bool decode) {
    std::string message;
    for (;;) {
        uint8_t b = FetchTextByte(script);
        if (b == 0) break;
        if (IsSjisLead(b)) {
            uint8_t second = FetchTextByte(script);
            // A lead byte right before the terminator is no character, and the 0 still
            // ends the run.
            if (second == 0) break;
            message += static_cast<char>(b);
            message += static_cast<char>(second);
        } else if (decode) {
            uint16_t c = DecodeTextCode(b);
            message += static_cast<char>(c >> 8);
            message += static_cast<char>(c & 0xFF);
        } else {
            message += static_cast<char>(b);
        }
    }
    return message;
}

void CScriptVM::Text(CScript& script) { OutputMessage(ReadTextRun(script, true)); }

void CScriptVM::PlainText(CScript& script) { OutputMessage(ReadTextRun(script, false)); }

void CScriptVM::OutputMessage(const std::string& message) {
    CPelmorDoc* doc = GetDocument();
    bool nested = doc->TestSystemFlag(STATUS_NESTED_RUN);
    if (doc->TestSystemFlag(STATUS_RECORD) && doc->TestSystemFlag(STATUS_ENTRY_OPEN) && !nested) RecordText(message);
    if (SceneSkipOn()) return;
    if (doc->TestSystemFlag(STATUS_ATTACH_RUN | STATUS_MEASURE_RUN)) {
        // Attach and measuring runs only count the text.
        if (!nested) doc->AddAttachTotal(static_cast<int32_t>(message.size()));
        return;
    }
    DrawTextAtPen(message);
}

void CScriptVM::DrawTextAtPen(const std::string& message) {
    CPelmorDoc* doc = GetDocument();
    bool nested = doc->TestSystemFlag(STATUS_NESTED_RUN);
    auto sv = [doc](size_t i) { return doc->GetSystemInt(i); };
    MESSAGE_DRAW draw;
    STRING_DRAW_PARAM& request = draw.request;
    request.text = message;
    int32_t acrossShift = WrapSub(sv(SV_CELL_WIDTH), sv(SV_PEN_OFFSET_X)) / 2;
    int32_t downShift = WrapSub(sv(SV_LINE_HEIGHT), sv(SV_PEN_OFFSET_Y));
    uint32_t flags = static_cast<uint32_t>(sv(SV_TEXT_FLAGS));
    if (nested) {
        request.x = sv(SV_PEN_X);
        request.y = sv(SV_PEN_Y);
        request.halfWidth = sv(SV_NESTED_CELL_WIDTH) / 2;
        request.lineHeight = sv(SV_NESTED_LINE_HEIGHT);
        // Nested text (readings over the main text) is shadowed where the main text is
        // outlined.
        if (flags & 0x2) flags = (flags & ~0x2u) | 0x8;
        draw.font = 1;
    } else {
        request.x = WrapAdd(sv(SV_PEN_X), acrossShift);
        request.y = WrapAdd(sv(SV_PEN_Y), downShift);
        request.halfWidth = sv(SV_CELL_WIDTH) / 2;
        request.lineHeight = sv(SV_LINE_HEIGHT);
        draw.font = 0;
    }
    request.colour = static_cast<uint32_t>(sv(SV_TEXT_COLOR));
    request.edgeColour = static_cast<uint32_t>(sv(SV_EDGE_COLOR));
    request.flags = flags;
    request.area = RECT{sv(SV_AREA_LEFT), sv(SV_AREA_TOP), sv(SV_AREA_RIGHT), sv(SV_AREA_BOTTOM)};
    request.lineStartCheck = 1;
    draw.spriteLayer = sv(SV_TEXT_LAYER);

    DrawMessage(draw);
    if (nested) {
        doc->SetSystemInt(SV_PEN_X, request.x);
        doc->SetSystemInt(SV_PEN_Y, request.y);
    } else {
        doc->SetSystemInt(SV_PEN_X, WrapSub(request.x, acrossShift));
        doc->SetSystemInt(SV_PEN_Y, WrapSub(request.y, downShift));
    }
}

void CScriptVM::Escape(const std::shared_ptr<CScript>& script) {
    CPelmorDoc* doc = GetDocument();
    uint8_t code = FetchByte(*script);
    // With every code byte recorded, the fetch has recorded the escape's code already.
    bool codeRecorded = RecordingCodeBytes();
    bool entryOpen = doc->TestSystemFlag(STATUS_RECORD) && doc->TestSystemFlag(STATUS_ENTRY_OPEN);
    bool counting = doc->TestSystemFlag(STATUS_ATTACH_RUN | STATUS_MEASURE_RUN);
    switch (code) {
        case 0: {  // line break
            if (counting) {
                if (doc->TestSystemFlag(STATUS_MEASURE_RUN)) doc->AddAttachTotal(-1);
                return;
            }
            if (entryOpen) {
                if (!codeRecorded) RecordCode(0);
                RecordText(std::string("\x1C\x00", 2));
            }
            if (SceneSkipOn()) return;
            if (SCRIPT_VALUE* left = doc->GetSystemVariable(SV_AREA_LEFT))
                if (SCRIPT_VALUE* penX = doc->GetSystemVariable(SV_PEN_X)) *penX = *left;
            doc->SetSystemInt(SV_PEN_Y, WrapAdd(doc->GetSystemInt(SV_PEN_Y), doc->GetSystemInt(SV_LINE_HEIGHT)));
            m_LineStartHold = 0;
            return;
        }
        case 1: {  // nested text run, up to the opcode 0 that ends it
            if (!counting && entryOpen && !codeRecorded) RecordCode(1);
            // Each nested run is a level of the program's own stack; a damaged script
            // that opens run after run ends instead of exhausting it.
            if (m_NestedDepth >= kMaxNestedRuns) {
                doc->ShowScriptError("テキストの入れ子が深すぎます");
                throw CPelmorDoc::DOCUMENT_END_SCRIPT;
            }
            struct DepthCount {
                int& depth;
                explicit DepthCount(int& d) : depth(++d) {}
                ~DepthCount() { --depth; }
            } depth(m_NestedDepth);
            NestedRunState state(*doc);
            doc->SetStatusBits(STATUS_NESTED_RUN);
            int32_t dx = doc->GetSystemInt(SV_NESTED_X);
            int32_t dy = doc->GetSystemInt(SV_NESTED_Y);
            doc->SetSystemInt(SV_PEN_X, WrapAdd(doc->GetSystemInt(SV_PEN_X), dx));
            doc->SetSystemInt(SV_PEN_Y, WrapAdd(doc->GetSystemInt(SV_PEN_Y), dy));
            doc->SetSystemInt(SV_AREA_LEFT, WrapAdd(doc->GetSystemInt(SV_AREA_LEFT), dx));
            doc->SetSystemInt(SV_AREA_TOP, WrapAdd(doc->GetSystemInt(SV_AREA_TOP), dy));
            doc->RunNested(script);
            state.Restore();
            // The run's closing 0 is recorded once, so that replaying the entry goes on
            // after the run: with every code byte recorded, the fetch of its opcode 0
            // has recorded it already.
            if (doc->TestSystemFlag(STATUS_RECORD) && doc->TestSystemFlag(STATUS_ENTRY_OPEN) && !RecordingCodeBytes())
                RecordCode(0);
            return;
        }
        default:
            doc->ShowScriptError("不明なエスケープシーケンスが使われています。");
            return;
    }
}
