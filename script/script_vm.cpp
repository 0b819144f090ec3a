/*
 * Holds the script machine's working state and the basic steps its instructions are built from:
 * fetching operands, popping values, calling functions, drawing random numbers and breaking text
 * lines. Bytes fetched here pass one end-of-code check and may be copied into the current history
 * entry. A script function gets a frame of locals taken from the stack and then runs through the
 * document's call stack, while a numbered family is a C++ object executed at once. Create makes
 * the history, the already-read bits and the machine's own family object; Reset drops them with
 * the stack and the script references.
 */
#include "script/script_vm.h"

#include <algorithm>
#include <new>

#include "app/exceptions.h"
#include "app/str_util.h"
#include "script/already_read_bits.h"
#include "script/func_backlog.h"
#include "script/func_exec.h"
#include "script/func_flag.h"
#include "script/func_font.h"
#include "script/func_mes_wnd.h"
#include "script/func_movie.h"
#include "script/func_music.h"
#include "script/func_onemes.h"
#include "script/func_save.h"
#include "script/func_script.h"
#include "script/func_small.h"
#include "script/func_select.h"
#include "script/func_sprite.h"
#include "script/func_ui.h"
#include "script/func_voice.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script.h"

// A pc past the end gives the address just after the last code byte, so the pointer never leaves
// the script's bytes.
const uint8_t* CHOICE_OPTION::GetCodePtr() const {
    if (!script || !script->GetCode()) return nullptr;
    return script->GetCode() + (pc < script->GetCodeSize() ? pc : script->GetCodeSize());
}

CScriptVM::CScriptVM() {
    std::random_device device;
    // The seed is kept beside the generator, so that passing it to SetRandomSeed starts the same
    // sequence again.
    m_RandomSeed = device();
    m_Random.seed(m_RandomSeed);
}

CScriptVM::~CScriptVM() { Reset(); }

void CScriptVM::Create() {
    m_History.reset(new (std::nothrow) CHistoryBuffer);
    if (!m_History) throw CExecException("履歴バッファの作成に失敗しました");
    m_AlreadyRead.reset(new (std::nothrow) CAlreadyReadBits);
    if (!m_AlreadyRead) throw CExecException("既読バッファの作成に失敗しました");
    m_FuncExec.reset(new (std::nothrow) CFuncExec(*this));
    if (!m_FuncExec) throw CExecException("呼び出しファンクションの作成に失敗しました");
    m_FuncExec->Init();
}

void CScriptVM::Reset() {
    m_History.reset();
    m_AlreadyRead.reset();
    // Release runs while the object still exists; the null test lets Reset run before Create or
    // twice.
    if (m_FuncExec) m_FuncExec->Release();
    m_FuncExec.reset();
    m_Functions.clear();
    m_Options.clear();
    m_Stack.clear();
}

SCRIPT_VALUE CScriptVM::Pop() {
    if (m_Stack.empty()) {
        // An empty stack is reported, but the script goes on with {0, 0, ""} as the value.
        if (CPelmorDoc* doc = FindDocument()) doc->ShowScriptError("スタックが存在しません");
        return {};
    }
    SCRIPT_VALUE v = std::move(m_Stack.back());
    m_Stack.pop_back();
    return v;
}

void CScriptVM::DropArgs() {
    Pop();
    Pop();
    Pop();
}

bool CScriptVM::RecordingCodeBytes() const {
    CPelmorDoc* doc = FindDocument();
    return doc && doc->TestSystemFlag(STATUS_RECORD) && doc->TestSystemFlag(STATUS_RECORD_CODE);
}

void CScriptVM::RecordCode(uint8_t b) {
    // Without a history or a current entry the byte is dropped.
    if (HISTORY_ENTRY* entry = m_History ? m_History->GetCurrentEntry() : nullptr) entry->recordedCode.Append(b);
}

void CScriptVM::RecordText(const std::string& bytes) {
    if (HISTORY_ENTRY* entry = m_History ? m_History->GetCurrentEntry() : nullptr)
        for (char c : bytes) entry->messageText.Append(static_cast<uint8_t>(c));
}

void CScriptVM::RanOffEnd(CScript& script) {
    if (CPelmorDoc* doc = FindDocument())
        doc->ShowScriptError(FormatString("スクリプトの終わりを越えて実行しようとしています（%s）", script.GetName().c_str()));
    throw CPelmorDoc::DOCUMENT_END_SCRIPT;
}

uint8_t CScriptVM::FetchUnrecorded(CScript& script) {
    // Tested before the read because ReadByte answers 0 past the end, which would pass for real
    // code. RanOffEnd throws, so the read is not reached.
    if (script.GetPc() >= script.GetCodeSize()) RanOffEnd(script);
    return script.ReadByte(1);
}

uint8_t CScriptVM::FetchByte(CScript& script) {
    uint8_t b = FetchUnrecorded(script);
    if (RecordingCodeBytes()) RecordCode(b);
    return b;
}

int32_t CScriptVM::FetchInt(CScript& script) {
    uint32_t v = 0;
    // Big-endian, unlike the file's header and tables: 00 00 01 2C gives 300, FF FF FF FE gives
    // -2. Going through FetchByte records each operand byte as well.
    for (int i = 0; i < 4; ++i) v = v << 8 | FetchByte(script);
    return static_cast<int32_t>(v);
}

uint8_t CScriptVM::FetchTextByte(CScript& script) {
    uint8_t b = FetchUnrecorded(script);
    CPelmorDoc* doc = FindDocument();
    // Text is recorded while an entry is open, whether or not STATUS_RECORD_CODE is set; that flag
    // governs FetchByte.
    if (doc && doc->TestSystemFlag(STATUS_RECORD) && doc->TestSystemFlag(STATUS_ENTRY_OPEN)) RecordCode(b);
    return b;
}

bool CScriptVM::DefineFunction(int32_t id, int32_t argumentCount, const std::shared_ptr<CScript>& script, uint32_t bodyPc) {
    // The first definition of an id stands; a second is reported and changes nothing.
    if (m_Functions.count(id)) {
        if (CPelmorDoc* doc = FindDocument())
            doc->ShowScriptError(FormatString("Liblary ID:%u は既に登録されている関数です", static_cast<unsigned>(id)));
        return false;
    }
    m_Functions[id] = SCRIPT_FUNCTION{argumentCount, bodyPc, script};
    return true;
}

const SCRIPT_FUNCTION* CScriptVM::FindFunction(int32_t id) const {
    auto it = m_Functions.find(id);
    return it == m_Functions.end() ? nullptr : &it->second;
}

void CScriptVM::CallScriptFunction(int32_t id) {
    CPelmorDoc* doc = GetDocument();
    const SCRIPT_FUNCTION* function = FindFunction(id);
    if (!function) {
        doc->ShowScriptError(FormatString("Liblary ID:%u は登録されていない関数です", static_cast<unsigned>(id)));
        return;
    }
    // The copy holds its own reference to the script, so the rest of the call does not depend on
    // the table entry.
    SCRIPT_FUNCTION called = *function;
    // Local 0 is the value pushed last. A count the stack cannot give is a script
    // error shown once; the missing arguments are {0, 0, ""}.
    size_t n = called.argumentCount > 0 ? static_cast<size_t>(called.argumentCount) : 0;
    size_t available = std::min(n, m_Stack.size());
    // A frame larger than any stack a script builds is taken as one that cannot be made.
    constexpr size_t kMaxFrame = kMaxStackValues;
    if (n > kMaxFrame) throw CExecException("排他的フラグの作成に失敗しました");
    // A frame stays until its function returns, and a function that ends its script
    // instead leaves its frame behind: the frames are bounded as the calls are, and
    // their locals together as the stack is.
    if (doc->GetLocalFrameCount() >= CPelmorDoc::kMaxCallDepth)
        EndPastBound(FormatString("関数の呼び出しが %zu 段を超えました", CPelmorDoc::kMaxCallDepth));
    // Written as a subtraction from the bound, with the count held to it first, so that nothing
    // can wrap. Once the bound is reached the room is 0 and only a function without arguments
    // still passes.
    if (n > kMaxStackValues - std::min(doc->CountLocalValues(), kMaxStackValues))
        EndPastBound(FormatString("ローカル変数の数が %zu 個を超えました", kMaxStackValues));
    std::vector<SCRIPT_VALUE> frame;
    try {
        // Reserved before the first pop, so a failed allocation leaves the stack whole.
        frame.reserve(available);
        // With 7 and then 9 pushed and three arguments wanted, the frame becomes {9, 7}; the error
        // is shown and the resize adds {0, 0, ""} as local 2.
        for (size_t i = 0; i < available; ++i) frame.push_back(Pop());
        if (available < n) {
            doc->ShowScriptError("スタックが存在しません");
            frame.resize(n);
        }
    } catch (const std::bad_alloc&) {
        throw CExecException("排他的フラグの作成に失敗しました");
    }
    // The call first: when it is refused, no frame is left behind.
    doc->CallScript(called.script);
    doc->PushLocalFrame(std::move(frame));
    called.script->SetPc(called.bodyPc);
}

namespace {

// A family object lives for the one call.
template <typename Family>
void RunFamily(CScript& script) {
    Family family;
    family.Execute(&script);
}

}  // namespace

// An id without a case, such as 4 to 9, is reported and nothing is popped for it. Id 29 does
// nothing while the machine has no family object of its own, before Create or after Reset.
void CScriptVM::CallFunctionFamily(int32_t id, CScript& script) {
    switch (id) {
        case 1: RunFamily<CFuncSelect>(script); return;
        case 2: RunFamily<CFuncMesWnd>(script); return;
        case 3: RunFamily<CFuncShake>(script); return;
        case 10: RunFamily<CFuncFont>(script); return;
        case 11: RunFamily<CFuncValue>(script); return;
        case 12: RunFamily<CFuncMouse>(script); return;
        case 13: RunFamily<CFuncAnime>(script); return;
        case 14: RunFamily<CFuncFlag>(script); return;
        case 15: RunFamily<CFuncMusic>(script); return;
        case 16: RunFamily<CFuncEffect>(script); return;
        case 17: RunFamily<CFuncHEffect>(script); return;
        case 18: RunFamily<CFuncVoice>(script); return;
        case 19: RunFamily<CFuncSprite>(script); return;
        case 20: RunFamily<CFuncScreen>(script); return;
        case 21: RunFamily<CFuncScript>(script); return;
        case 22: RunFamily<CFuncBackLog>(script); return;
        case 23: RunFamily<CFuncMovie>(script); return;
        case 24: RunFamily<CFuncOneMes>(script); return;
        case 25: RunFamily<CFuncXML>(script); return;
        case 26: RunFamily<CFuncUI>(script); return;
        case 27: RunFamily<CFuncSave>(script); return;
        case 28: RunFamily<CFuncWait>(script); return;
        case 29:
            // The machine's own, which lives as long as the machine.
            if (m_FuncExec) m_FuncExec->Execute(&script);
            return;
        default:
            GetDocument()->ShowScriptError("登録されていないファンクションの呼び出しです");
            return;
    }
}

int32_t CScriptVM::Random(int32_t n) {
    // Drawn before the test for 0, so each call moves the generator on by one draw, whatever n is.
    // A draw of 20 with n = 6 gives 2; a negative n counts as a large unsigned range.
    uint32_t draw = m_Random();
    uint32_t range = static_cast<uint32_t>(n);
    return range == 0 ? 0 : static_cast<int32_t>(draw % range);
}

void CScriptVM::SetRandomSeed(uint32_t seed) {
    m_RandomSeed = seed;
    m_Random.seed(seed);
}

namespace {

// Marks that may stand past the right edge rather than begin a line: ） 〕 ］ ｝ 〉 》 」 』
// 】 。 、 ・ ？ ！ ” ’.
const uint16_t kClosingMarks[] = {0x816A, 0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178,
                                  0x817A, 0x8142, 0x8141, 0x8145, 0x8148, 0x8149, 0x8168, 0x8166};

bool IsClosingMark(const char* character) {
    unsigned char lead = static_cast<unsigned char>(character[0]);
    // A single-byte character ends here, so the second byte is read only after a Shift-JIS lead
    // byte.
    if (!IsSjisLead(lead)) return false;
    uint16_t code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(character[1]));
    for (uint16_t mark : kClosingMarks)
        if (code == mark) return true;
    return false;
}

}  // namespace

void CScriptVM::CheckLineStart(const char* character, int32_t& penX, int32_t& penY, int32_t cellWidth, int32_t lineHeight,
                               const RECT& area) {
    // Call it before placing a character. With right edge 400 and cell width 20, a closing mark at
    // 400 stays on the line; a second one at 420 stays too and sets the hold, so at 440 even a
    // closing mark wraps. Other characters, or a null pointer, wrap from 400 on.
    if (penX < area.right) return;
    if (!m_LineStartHold && character && IsClosingMark(character)) {
        if (penX == WrapAdd(area.right, cellWidth)) m_LineStartHold = 1;
        return;
    }
    penX = area.left;
    penY = WrapAdd(penY, lineHeight);
    // Cleared with each break, so the new line can again let marks stand past the edge.
    m_LineStartHold = 0;
}
