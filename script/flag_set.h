// All variables of the story: the script to restart from, byte flags, 16-bit word
// flags, the temp bytes (the system data in the system flag file), the 56 system
// variables and the value flags. System variable 55 is the program's status word.
//
// A flag file ("%sFLAG%03u" in the save folder; file 0 is the system file with the
// global flags and the save-slot table) holds, little-endian: the script name in 260
// bytes (0-terminated, the rest zero), then the system variables, byte flags, word flags,
// value flags and temp bytes, each a u32 count followed by the elements (values in their
// file form, word flags as u16).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/script_value.h"

class CValueReader;

struct FLAG_SET {
    static constexpr size_t kSystemVariableCount = 56;
    // The script name's field in a flag file, terminator included.
    static constexpr size_t kNameField = 260;

    std::string scriptName;
    std::vector<uint8_t> byteFlags;
    std::vector<uint16_t> wordFlags;
    std::vector<uint8_t> tempBytes;
    std::vector<SCRIPT_VALUE> systemVariables = std::vector<SCRIPT_VALUE>(kSystemVariableCount);
    std::vector<SCRIPT_VALUE> valueFlags;

    // Frees every vector and the name (no system variables are left either).
    void Clear();
    void Assign(const FLAG_SET& other) { *this = other; }
    // The file form; a name longer than 259 bytes is cut there.
    void Write(std::vector<uint8_t>& out) const;
    // Replaces every part with the file's; on a fault the reader has failed and this set
    // is left part-read (callers read into a set of their own first).
    bool Read(CValueReader& reader);

    bool operator==(const FLAG_SET& other) const = default;
};

// System variables with a role in the program.
enum : size_t {
    SV_MOUSE_X = 27,          // where the mouse family last read the pointer
    SV_MOUSE_Y = 28,
    SV_TEXT_FLAGS = 29,       // drawing flags of the message text
    SV_CELL_WIDTH = 30,       // character cell width of the main text
    SV_LINE_HEIGHT = 31,      // line height of the main text
    SV_EDGE_COLOR = 32,
    SV_TEXT_COLOR = 33,
    SV_PEN_OFFSET_X = 34,     // pen conversion across: (sv30 - sv34) / 2
    SV_PEN_OFFSET_Y = 35,     // pen conversion down: sv31 - sv35
    SV_NESTED_X = 36,         // offset of a nested text run
    SV_NESTED_Y = 37,
    SV_NESTED_CELL_WIDTH = 38,
    SV_NESTED_LINE_HEIGHT = 39,
    SV_NUMBER_FORMAT = 40,    // with 41, how the value family writes numbers
    SV_NUMBER_WIDTH = 41,     // the least digits of a number the value family writes
    SV_AREA_LEFT = 46,        // text area
    SV_AREA_TOP = 47,
    SV_AREA_RIGHT = 48,
    SV_AREA_BOTTOM = 49,
    SV_PEN_X = 50,            // stored pen
    SV_PEN_Y = 51,
    SV_SAVE_POINT = 52,       // id of the last save point passed
    SV_TEXT_LAYER = 53,       // sprite layer that receives the text
    SV_CHOICE_POINT = 54,     // id of the last choice point passed
    SV_STATUS = 55,           // the status word
};

// What the document's start-up puts into the system variables.
constexpr int32_t kInitialStatusWord = 0x57;
constexpr int32_t kInitialPenOffsetY = 0xFFFFFF;
constexpr int32_t kInitialNumberFormat = 1;

// Bits of the status word.
enum : uint32_t {
    STATUS_POPUP_MENU = 0x1,           // the full-screen pop-up menu may open
    STATUS_RETURN_TITLE = 0x4,         // return to the title allowed
    STATUS_CONFIG = 0x8,               // configuration screens allowed
    STATUS_RECORD = 0x80,              // history recording on
    STATUS_ENTRY_OPEN = 0x100,         // a history entry is open
    STATUS_RECORD_CODE = 0x200,        // record every code byte
    STATUS_RECORD_VOICE_NAMES = 0x400,
    STATUS_MOVIE_CLICK_SKIP = 0x800,   // a click may skip a movie
    STATUS_SNAPSHOT = 0x1000,          // a state snapshot or restore is in progress
    STATUS_MOVIE_PLAYING = 0x2000,
    STATUS_SKIP_IGNORED = 0x4000,      // skip inputs are ignored
    STATUS_FROM_CHOICE = 0x10000,      // the state came from a choice record
    STATUS_MEASURE_RUN = 0x20000000,
    STATUS_NESTED_RUN = 0x40000000,
    STATUS_ATTACH_RUN = 0x80000000,
};
