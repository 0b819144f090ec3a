// One instruction of the machine: the opcode table and the variables it reads and
// writes.
#include <algorithm>
#include <cstring>

#include "app/str_util.h"
#include "script/func_backlog.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script.h"
#include "script/script_vm.h"

namespace {

// Names of the variable kinds in the messages about bad indexes.
const char* VariableKind(uint8_t opcode) {
    // Loads 2-6 and stores 12-16 share a name pairwise, ten apart; the default takes in the
    // temp-area opcodes 7-9 and 17-19, whichever width they use.
    switch (opcode) {
        case 2:
        case 12:
            return "バイトフラグ";
        case 3:
        case 13:
            return "ワードフラグ";
        case 4:
        case 14:
            return "システム変数";
        case 5:
        case 15:
            return "値フラグ";
        case 6:
        case 16:
            return "ローカル変数";
        default:
            return "テンポラリフラグ";
    }
}

// Element i of `width` bytes of the temp area, when it lies inside it.
bool TempElement(const std::vector<uint8_t>& bytes, int32_t index, size_t width, size_t* offset) {
    // Tested before the cast, since a negative index would turn into a huge unsigned one.
    if (index < 0) return false;
    // The index counts elements, not bytes: index 3 at width 4 starts at byte 12 and needs an area
    // of at least 16 bytes.
    size_t at = static_cast<size_t>(index) * width;
    if (at + width > bytes.size()) return false;
    *offset = at;
    return true;
}

// Gives a pointer into the vector, or null for an index outside it. The pointer holds until the
// vector is resized, so callers use it at once.
template <typename T>
T* Element(std::vector<T>& values, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= values.size()) return nullptr;
    return &values[static_cast<size_t>(index)];
}

}  // namespace

void CScriptVM::ExecuteInstruction(std::shared_ptr<CScript> script) {
    if (!script) return;
    // Held for the whole instruction: a command may let go of every other reference.
    std::shared_ptr<CScript> running = std::move(script);
    CScript& s = *running;
    // A pc equal to the code size is already past the last byte. RanOffEnd does not return, so the
    // read below has a byte to look at.
    if (s.GetPc() >= s.GetCodeSize()) RanOffEnd(s);
    // The byte is looked at without moving the pc: a text run must still find its lead byte, and
    // the opcode is fetched again further down.
    uint8_t b = s.ReadByte(0);
    if (IsSjisLead(b)) {
        CFuncBackLog().StartEntry();
        Text(s);
        return;
    }
    uint8_t opcode;
    if (b == 10 || b == 11 || b == 28) {
        // Text-producing opcodes are recorded even without every-byte recording, and
        // then only once.
        CFuncBackLog().StartEntry();
        CPelmorDoc* doc = FindDocument();
        if (doc && doc->TestSystemFlag(STATUS_RECORD)) RecordCode(b);
        opcode = FetchUnrecorded(s);
    } else {
        // Other opcodes are recorded by the fetch itself, as the status bits ask.
        opcode = FetchByte(s);
    }
    ExecuteOpcode(opcode, running);
    // Checked once the instruction is done, so the stack may stand above the bound for a moment.
    // Exactly 1048576 values are still accepted; one more ends the script.
    if (m_Stack.size() > kMaxStackValues) {
        // What the stack held has lost its meaning; it is not kept for the caller.
        m_Stack.clear();
        // Clearing leaves the capacity in place, so the memory is asked back separately. Both
        // steps come before EndPastBound, which throws.
        m_Stack.shrink_to_fit();
        EndPastBound(FormatString("スタックに積まれた値が %zu 個を超えました", kMaxStackValues));
    }
}

void CScriptVM::EndPastBound(const std::string& message) {
    GetDocument()->ShowScriptError(message);
    throw CPelmorDoc::DOCUMENT_END_SCRIPT;
}

void CScriptVM::Jump(CScript& script, uint32_t target) {
    // A target equal to the code size passes: with 100 bytes of code, 100 is accepted and the next
    // instruction then reports running off the end, while 101 is refused here. A negative operand
    // arrives as a huge unsigned target.
    if (target > script.GetCodeSize()) {
        GetDocument()->ShowScriptError(FormatString("ジャンプ先 %u がスクリプトの範囲外です", target));
        throw CPelmorDoc::DOCUMENT_END_SCRIPT;
    }
    script.SetPc(target);
}

// Each case that finds its element returns at once. A bad index, a missing flag store or an
// unknown kind falls through to the one message at the bottom.
SCRIPT_VALUE CScriptVM::LoadVariable(uint8_t opcode, int32_t index) {
    CPelmorDoc* doc = GetDocument();
    FLAG_SET* flags = doc->GetFlagStore();
    // Locals live in the document's frames, not in the flag store, so they are handled before the
    // store is tested for null.
    if (opcode == 6) {
        std::vector<SCRIPT_VALUE>* frame = doc->GetTopLocalFrame();
        if (!frame) {
            doc->ShowScriptError(FormatString("ローカル変数 %d を読み込もうとしましたが、関数の中ではありません", index));
            return {};
        }
        if (SCRIPT_VALUE* v = Element(*frame, index)) return *v;
    } else if (flags) {
        size_t at = 0;
        switch (opcode) {
            case 2:
                if (uint8_t* v = Element(flags->byteFlags, index)) return SCRIPT_VALUE::Integer(*v);
                break;
            case 3:
                if (uint16_t* v = Element(flags->wordFlags, index)) return SCRIPT_VALUE::Integer(*v);
                break;
            case 4:
                if (SCRIPT_VALUE* v = Element(flags->systemVariables, index)) return *v;
                break;
            case 5:
                if (SCRIPT_VALUE* v = Element(flags->valueFlags, index)) return *v;
                break;
            case 7:
                // Opcodes 7, 8 and 9 view the same bytes at widths 1, 2 and 4: byte index 4, word
                // index 2 and four-byte index 1 all start at byte 4.
                if (TempElement(flags->tempBytes, index, 1, &at)) return SCRIPT_VALUE::Integer(flags->tempBytes[at]);
                break;
            case 8:
                // Low byte first and without sign: bytes 0x34 0x12 give 0x1234, and the result
                // lies between 0 and 65535.
                if (TempElement(flags->tempBytes, index, 2, &at))
                    return SCRIPT_VALUE::Integer(flags->tempBytes[at] | flags->tempBytes[at + 1] << 8);
                break;
            case 9:
                if (TempElement(flags->tempBytes, index, 4, &at)) {
                    uint32_t v = 0;
                    // Starts from the highest byte, so 78 56 34 12 (hex) in memory gives
                    // 0x12345678. The shifting is done unsigned so that a set top bit does not
                    // overflow; the cast afterwards brings back the sign.
                    for (int i = 3; i >= 0; --i) v = v << 8 | flags->tempBytes[at + static_cast<size_t>(i)];
                    return SCRIPT_VALUE::Integer(static_cast<int32_t>(v));
                }
                break;
        }
    }
    doc->ShowScriptError(FormatString("%s %d は範囲外のため読み込めません", VariableKind(opcode), index));
    return {};
}

// The counterpart of LoadVariable, with opcodes ten higher. A store that succeeds returns from its
// case; reaching the end means nothing was written.
void CScriptVM::StoreVariable(uint8_t opcode, int32_t index, const SCRIPT_VALUE& v) {
    CPelmorDoc* doc = GetDocument();
    FLAG_SET* flags = doc->GetFlagStore();
    if (opcode == 16) {
        std::vector<SCRIPT_VALUE>* frame = doc->GetTopLocalFrame();
        if (!frame) {
            doc->ShowScriptError(FormatString("ローカル変数 %d に書き込もうとしましたが、関数の中ではありません", index));
            return;
        }
        if (SCRIPT_VALUE* target = Element(*frame, index)) {
            *target = v;
            return;
        }
    } else if (flags) {
        size_t at = 0;
        switch (opcode) {
            case 12:
                // Keeps the low eight bits: 300 is stored as 44 and -1 as 255.
                if (uint8_t* target = Element(flags->byteFlags, index)) {
                    *target = static_cast<uint8_t>(v.value);
                    return;
                }
                break;
            case 13:
                // Unlike byte flags, a negative value becomes 0 here. Large values still lose
                // their upper bits: 70000 is stored as 4464.
                if (uint16_t* target = Element(flags->wordFlags, index)) {
                    *target = static_cast<uint16_t>(v.value > 0 ? v.value : 0);
                    return;
                }
                break;
            case 14:
                if (SCRIPT_VALUE* target = Element(flags->systemVariables, index)) {
                    *target = v;
                    return;
                }
                break;
            case 15:
                if (SCRIPT_VALUE* target = Element(flags->valueFlags, index)) {
                    *target = v;
                    return;
                }
                break;
            case 17:
                if (TempElement(flags->tempBytes, index, 1, &at)) {
                    flags->tempBytes[at] = static_cast<uint8_t>(v.value);
                    return;
                }
                break;
            case 18:
                // The byte order must match the load by opcode 8. The sign is lost on the way: -2
                // stored here is read back as 65534.
                if (TempElement(flags->tempBytes, index, 2, &at)) {
                    flags->tempBytes[at] = static_cast<uint8_t>(v.value);
                    flags->tempBytes[at + 1] = static_cast<uint8_t>(v.value >> 8);
                    return;
                }
                break;
            case 19:
                if (TempElement(flags->tempBytes, index, 4, &at)) {
                    uint32_t u = static_cast<uint32_t>(v.value);
                    // Lowest byte first, the order opcode 9 reads back, so negative values survive
                    // the round trip.
                    for (size_t i = 0; i < 4; ++i) flags->tempBytes[at + i] = static_cast<uint8_t>(u >> (8 * i));
                    return;
                }
                break;
        }
    }
    doc->ShowScriptError(FormatString("%s %d は範囲外のため書き込めません", VariableKind(opcode), index));
}

// The opcode byte is already consumed, so the pc stands on its operands. The first switch returns
// for what it handles; the two-operand operators drop through to the second.
void CScriptVM::ExecuteOpcode(uint8_t opcode, const std::shared_ptr<CScript>& script) {
    CScript& s = *script;
    CPelmorDoc* doc = GetDocument();
    switch (opcode) {
        case 0:  // end of this script
            throw CPelmorDoc::DOCUMENT_END_SCRIPT;
        case 1:  // return from a script function
            throw CPelmorDoc::DOCUMENT_RETURN;
        case 2:  // loads: pop the index, push the variable
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: {
            int32_t index = Pop().value;
            // A failed load still pushes {0, 0, ""}, so the stack depth later instructions count
            // on stays the same.
            Push(LoadVariable(opcode, index));
            return;
        }
        case 10:
            Text(s);
            return;
        case 11:
            PlainText(s);
            return;
        case 12:  // stores: pop the index, then the value
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19: {
            // The index lies on top, so a script pushes the value first. Both are popped even if
            // the store is then skipped.
            int32_t index = Pop().value;
            SCRIPT_VALUE v = Pop();
            StoreVariable(opcode, index, v);
            return;
        }
        case 20: {  // jump when zero
            SCRIPT_VALUE v = Pop();
            // Fetched before the test, because the pc must move past the operand even when no jump
            // is made.
            uint32_t target = static_cast<uint32_t>(FetchInt(s));
            if (v.value == 0) Jump(s, target);
            return;
        }
        case 21:
            Jump(s, static_cast<uint32_t>(FetchInt(s)));
            return;
        case 22: {  // define a function whose body follows; continue after it
            int32_t id = Pop().value;
            int32_t n = Pop().value;
            uint32_t end = static_cast<uint32_t>(FetchInt(s));
            // The pc is taken after the operand is read and before the jump, when it stands on the
            // first byte of the body.
            DefineFunction(id, n, script, s.GetPc());
            Jump(s, end);
            return;
        }
        case 23:
            CallScriptFunction(Pop().value);
            return;
        case 24:
            CallFunctionFamily(Pop().value, s);
            return;
        case 25: {  // save point
            uint32_t id = static_cast<uint32_t>(FetchInt(s));
            // The unsigned id lets this one test refuse negative ids too. The operand is already
            // consumed, so after the message the script goes on with the next instruction.
            if (id >= s.GetSavePointCount()) {
                doc->ShowScriptError(FormatString("セーブポイント %u はこのスクリプトにありません", id));
                return;
            }
            // Set before the store is kept, so that KeepSavePointStore runs with the new id in
            // place.
            doc->SetSystemInt(SV_SAVE_POINT, static_cast<int32_t>(id));
            doc->KeepSavePointStore();
            return;
        }
        case 26: {  // choice point
            uint32_t id = static_cast<uint32_t>(FetchInt(s));
            if (id >= s.GetChoicePointCount()) {
                doc->ShowScriptError(FormatString("選択肢ポイント %u はこのスクリプトにありません", id));
                return;
            }
            doc->SetSystemInt(SV_CHOICE_POINT, static_cast<int32_t>(id));
            doc->KeepSavePointStore();
            doc->AddChoiceRecord();
            return;
        }
        case 27: {  // choice option: its text follows; continue at t
            SCRIPT_VALUE v = Pop();
            uint32_t target = static_cast<uint32_t>(FetchInt(s));
            // Appends to the current set's list, which is made on first use. The option's text is
            // not run now: its position is noted and the jump passes over it.
            m_Options[m_ChoiceSetId].push_back(CHOICE_OPTION{script, s.GetPc(), v.value});
            Jump(s, target);
            return;
        }
        case 28:
            // Takes the shared pointer rather than the reference, because a nested run hands it on
            // to RunNested.
            Escape(script);
            return;
        case 50:
            Push(SCRIPT_VALUE::Integer(FetchInt(s)));
            return;
        case 51: {  // a string, read as it stands
            std::string text;
            // The terminating 0 is consumed but not added to the string.
            for (uint8_t b = FetchByte(s); b != 0; b = FetchByte(s)) text += static_cast<char>(b);
            Push(SCRIPT_VALUE::String(std::move(text)));
            return;
        }
        case 57: {
            int32_t n = Pop().value;
            Push(SCRIPT_VALUE::Integer(Random(n)));
            return;
        }
        case 254:
            DropArgs();
            return;
        case 255:
            s.SetLine(Pop().value);
            return;
        default:
            break;
    }
    // Stands before the pops, so an unassigned opcode leaves the stack as it was.
    if (opcode < 52 || opcode > 67) return;  // unassigned opcodes do nothing
    // The right operand is on top: pushing 7, then 2, then running opcode 53 computes Sub(7, 2).
    SCRIPT_VALUE r = Pop();
    SCRIPT_VALUE l = Pop();
    switch (opcode) {
        // The test works with the room left: a left string of 16777210 bytes leaves 6, so a right
        // one of 7 ends the script. The min keeps the subtraction from wrapping when the left
        // string is already over the bound.
        case 52:
            // Checked before the string is made: a string doubled in a loop would
            // otherwise take memory without end.
            if (l.IsString() && r.text.size() > kMaxStringLength - std::min(l.text.size(), kMaxStringLength))
                EndPastBound(FormatString("文字列の長さが %zu バイトを超えました", kMaxStringLength));
            Push(SCRIPT_VALUE::Add(l, r));
            break;
        case 53:
            Push(SCRIPT_VALUE::Sub(l, r));
            break;
        case 54:
            Push(SCRIPT_VALUE::Mul(l, r));
            break;
        case 55:
            Push(SCRIPT_VALUE::Div(l, r));
            break;
        case 56:
            Push(SCRIPT_VALUE::Mod(l, r));
            break;
        case 58:  // logical and and or test for exactly 1
            // With operands 2 and 1 this gives 0, and opcode 59 gives 1.
            Push(SCRIPT_VALUE::Integer(l.value == 1 && r.value == 1));
            break;
        case 59:
            Push(SCRIPT_VALUE::Integer(l.value == 1 || r.value == 1));
            break;
        case 60:
            Push(SCRIPT_VALUE::BitAnd(l, r));
            break;
        case 61:
            Push(SCRIPT_VALUE::BitOr(l, r));
            break;
        case 62:
            // The four order comparisons look at the numbers alone, whatever text the operands
            // carry, and push 1 or 0.
            Push(SCRIPT_VALUE::Integer(l.value < r.value));
            break;
        case 63:
            Push(SCRIPT_VALUE::Integer(l.value > r.value));
            break;
        case 64:
            Push(SCRIPT_VALUE::Integer(l.value <= r.value));
            break;
        case 65:
            Push(SCRIPT_VALUE::Integer(l.value >= r.value));
            break;
        case 66:
            // Equality gets the whole values, not just their numbers. Opcode 67 negates the same
            // call, so the two stay opposites.
            Push(SCRIPT_VALUE::Integer(SCRIPT_VALUE::Equals(l, r)));
            break;
        case 67:
            Push(SCRIPT_VALUE::Integer(!SCRIPT_VALUE::Equals(l, r)));
            break;
    }
}
