// The script machine: a stack machine that runs one instruction of a compiled script
// per call. An instruction is a run of story text (a Shift-JIS lead byte where an
// opcode would stand) or an opcode with big-endian operands in the code and arguments
// on the value stack. Leaving the script (its end, a function's return) is thrown as a
// document code.
//
// Scripts are outside input: variable indexes, local frames, jump targets, the code's
// end and save- and choice-point ids are checked, and what is wrong is shown in the
// script-error format; a bad read gives {0, 0, ""}, a bad write is skipped, and running
// off the end of the code ends the script.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/win_defs.h"
#include "render/string_draw.h"
#include "script/script_value.h"

class CAlreadyReadBits;
class CFuncExec;
class CHistoryBuffer;
class CPelmorDoc;
class CScript;
struct FLAG_SET;

// A function defined by opcode 22: its argument count, its body and the script that
// holds the body (kept alive while the function is defined).
struct SCRIPT_FUNCTION {
    int32_t argumentCount = 0;
    uint32_t bodyPc = 0;
    std::shared_ptr<CScript> script;
};

// One option of a choice set: where its text begins in the defining script's code (the
// script is kept alive with it) and its value.
struct CHOICE_OPTION {
    std::shared_ptr<CScript> script;
    uint32_t pc = 0;
    int32_t value = 0;

    // The address of the option's code in the script's loaded bytes.
    const uint8_t* GetCodePtr() const;
};

// What the text output asks the glyph drawer to draw, worked out from the system
// variables: the text drawer's request (its target is the layer of the sprite layer
// numbered here; the line-start check is on) and the font. The pen is advanced in place.
struct MESSAGE_DRAW {
    STRING_DRAW_PARAM request;
    int32_t spriteLayer = 0;  // the document's sprite layer whose layer receives the text
    int font = 0;             // 0 the document's first font, 1 its second (nested runs)
};

class CScriptVM {
public:
    // Bounds far above what a story needs, so that a damaged script cannot take memory
    // without end: values on the stack (also the locals of every frame together), and
    // the bytes of one string. Past either, the script is shown an error and ends.
    static constexpr size_t kMaxStackValues = size_t{1} << 20;
    static constexpr size_t kMaxStringLength = size_t{16} << 20;

    CScriptVM();
    ~CScriptVM();
    CScriptVM(const CScriptVM&) = delete;
    CScriptVM& operator=(const CScriptVM&) = delete;

    // Makes the history buffer, the already-read record and the game-function family
    // (initialised); throws CExecException with the part's text when one cannot be made.
    void Create();
    // Deletes the parts and empties the function map, the option lists and the stack.
    void Reset();

    // Runs one instruction of the script.
    void ExecuteInstruction(std::shared_ptr<CScript> script);

    // The value stack. Pop on an empty stack shows "スタックが存在しません" and gives
    // {0, 0, ""}.
    SCRIPT_VALUE Pop();
    void Push(SCRIPT_VALUE value) { m_Stack.push_back(std::move(value)); }
    const std::vector<SCRIPT_VALUE>& GetStack() const { return m_Stack; }
    void ClearStack() { m_Stack.clear(); }
    // Opcode 254: drops three values.
    void DropArgs();

    // Code fetches; each records into the open history entry under its status bits.
    uint8_t FetchByte(CScript& script);
    int32_t FetchInt(CScript& script);
    uint8_t FetchTextByte(CScript& script);

    bool DefineFunction(int32_t id, int32_t argumentCount, const std::shared_ptr<CScript>& script, uint32_t bodyPc);
    const SCRIPT_FUNCTION* FindFunction(int32_t id) const;

    // Opcode 24: builds the family `id` and runs it on the script.
    void CallFunctionFamily(int32_t id, CScript& script);

    // The wrap rule before each character of story text: closing marks may stand past
    // the right edge (two at most); everything else past it moves to the next line.
    void CheckLineStart(const char* character, int32_t& penX, int32_t& penY, int32_t cellWidth, int32_t lineHeight,
                        const RECT& area);
    int GetLineStartHold() const { return m_LineStartHold; }
    void SetLineStartHold(int hold) { m_LineStartHold = hold; }

    // Opcode 57: the generator's next output modulo n (n taken as unsigned; 0 for n = 0).
    int32_t Random(int32_t n);
    // Reseeds the generator, which was seeded once from the system's random device.
    void SetRandomSeed(uint32_t seed);
    uint32_t GetRandomSeed() const { return m_RandomSeed; }

    // Story text: opcode 10 and a run that starts with a lead byte decode one-byte codes;
    // opcode 11 outputs the bytes as they stand.
    void Text(CScript& script);
    void PlainText(CScript& script);
    void OutputMessage(const std::string& message);
    // Draws text at the pen as story text is laid out (the pen's conversion, the text's
    // drawing flags, the nested run's sizes and font) and moves the pen on; nothing is
    // recorded.
    void DrawTextAtPen(const std::string& message);
    // Opcode 28.
    void Escape(const std::shared_ptr<CScript>& script);

    // Choice sets: the choice family sets the current id; opcode 27 fills the lists.
    int32_t GetChoiceSetId() const { return m_ChoiceSetId; }
    void SetChoiceSetId(int32_t id) { m_ChoiceSetId = id; }
    std::map<int32_t, std::vector<CHOICE_OPTION>>& GetOptionLists() { return m_Options; }

    void AddVoiceName(const std::string& name) { m_VoiceNames.push_back(name); }
    std::vector<std::string>& GetVoiceNames() { return m_VoiceNames; }

    // Null until Create.
    CHistoryBuffer* GetHistory() { return m_History.get(); }
    CAlreadyReadBits* GetAlreadyRead() { return m_AlreadyRead.get(); }
    CFuncExec* GetFuncExec() { return m_FuncExec.get(); }

private:
    void ExecuteOpcode(uint8_t opcode, const std::shared_ptr<CScript>& script);
    void CallScriptFunction(int32_t id);
    // A script ends with opcode 0; one that runs past its code is shown and ends.
    [[noreturn]] void RanOffEnd(CScript& script);
    // A jump target outside the code is shown and ends the script.
    void Jump(CScript& script, uint32_t target);
    // A bound passed: the error is shown and the script ends.
    [[noreturn]] void EndPastBound(const std::string& message);
    // Recording into the open history entry, when one is current.
    void RecordCode(uint8_t b);
    void RecordText(const std::string& bytes);
    bool RecordingCodeBytes() const;
    // A fetch that records nothing (the byte is recorded by its caller).
    uint8_t FetchUnrecorded(CScript& script);
    // Reads bytes with FetchTextByte up to the terminating 0; with `decode`, one-byte
    // codes become two-byte characters.
    std::string ReadTextRun(CScript& script, bool decode);
    // Draws the message into the text layer and advances the pen (nothing is drawn
    // until the glyph drawer and the document's sprite layers are there).
    void DrawMessage(MESSAGE_DRAW& message);

    // Variables, by kind; a bad index or a missing frame is shown, reads then give
    // {0, 0, ""} and writes are skipped.
    SCRIPT_VALUE LoadVariable(uint8_t opcode, int32_t index);
    void StoreVariable(uint8_t opcode, int32_t index, const SCRIPT_VALUE& v);

    std::vector<SCRIPT_VALUE> m_Stack;
    std::map<int32_t, SCRIPT_FUNCTION> m_Functions;
    int32_t m_ChoiceSetId = -1;
    std::map<int32_t, std::vector<CHOICE_OPTION>> m_Options;
    std::unique_ptr<CHistoryBuffer> m_History;
    std::unique_ptr<CAlreadyReadBits> m_AlreadyRead;
    std::unique_ptr<CFuncExec> m_FuncExec;
    int m_LineStartHold = 0;
    int m_NestedDepth = 0;  // nested text runs in progress
    std::vector<std::string> m_VoiceNames;
    uint32_t m_RandomSeed = 0;
    std::mt19937 m_Random;
};
