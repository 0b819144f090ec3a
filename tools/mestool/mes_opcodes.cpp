/*
 * Holds the one table from which the assembler and the disassembler take mnemonics, opcode bytes
 * and operand kinds, with a lookup for each direction. Both lookups scan from the top and return a
 * pointer into the table, which stays valid for the whole run.
 */
#include "tools/mestool/mes_opcodes.h"

#include <iterator>

namespace mestool {
namespace {

// Mnemonics and opcodes must each be unique, as a lookup stops at the first match. An opcode in
// 0x81-0x9F or 0xE0-0xEF would not be found by the disassembler, which takes such a byte as the
// start of a message. The assembler handles op, msg and db before it searches here.
const OpcodeInfo kOpcodes[] = {
    {"end", 0x00, Operand::None},           {"ret", 0x01, Operand::None},
    {"ldbf", 0x02, Operand::None},          {"ldwf", 0x03, Operand::None},
    {"ldsv", 0x04, Operand::None},          {"ldvf", 0x05, Operand::None},
    {"ldloc", 0x06, Operand::None},         {"ldtb", 0x07, Operand::None},
    {"ldtw", 0x08, Operand::None},          {"ldtd", 0x09, Operand::None},
    {"text", 0x0A, Operand::String},        {"plain", 0x0B, Operand::String},
    {"stbf", 0x0C, Operand::None},          {"stwf", 0x0D, Operand::None},
    {"stsv", 0x0E, Operand::None},          {"stvf", 0x0F, Operand::None},
    {"stloc", 0x10, Operand::None},         {"sttb", 0x11, Operand::None},
    {"sttw", 0x12, Operand::None},          {"sttd", 0x13, Operand::None},
    {"jz", 0x14, Operand::Target},          {"jmp", 0x15, Operand::Target},
    {"defn", 0x16, Operand::Target},        {"call", 0x17, Operand::None},
    {"family", 0x18, Operand::None},        {"savepoint", 0x19, Operand::Id},
    {"choicepoint", 0x1A, Operand::Id},     {"option", 0x1B, Operand::Target},
    {"esc", 0x1C, Operand::Byte},           {"push", 0x32, Operand::Push},
    {"pushs", 0x33, Operand::String},       {"add", 0x34, Operand::None},
    {"sub", 0x35, Operand::None},           {"mul", 0x36, Operand::None},
    {"div", 0x37, Operand::None},           {"mod", 0x38, Operand::None},
    {"rand", 0x39, Operand::None},          {"land", 0x3A, Operand::None},
    {"lor", 0x3B, Operand::None},           {"and", 0x3C, Operand::None},
    {"or", 0x3D, Operand::None},            {"lt", 0x3E, Operand::None},
    {"gt", 0x3F, Operand::None},            {"le", 0x40, Operand::None},
    {"ge", 0x41, Operand::None},            {"eq", 0x42, Operand::None},
    {"ne", 0x43, Operand::None},            {"drop3", 0xFE, Operand::None},
    {"line", 0xFF, Operand::None},
};

}  // namespace

// For 0x1D, which has no entry, the disassembler prints op 29 and goes on with the next byte.
const OpcodeInfo* FindOpcode(uint8_t opcode) {
    for (const OpcodeInfo& info : kOpcodes)
        if (info.opcode == opcode) return &info;
    return nullptr;
}

// The whole word must match, case included: JMP is not found.
const OpcodeInfo* FindMnemonic(const std::string& mnemonic) {
    for (const OpcodeInfo& info : kOpcodes)
        if (mnemonic == info.mnemonic) return &info;
    return nullptr;
}

}  // namespace mestool
