// The mnemonics of the script machine's opcodes and what follows each in the code,
// shared by the assembler and the disassembler.
#pragma once

#include <cstdint>
#include <string>

namespace mestool {

enum class Operand {
    None,
    String,  // bytes up to a terminating 0
    Target,  // u32 jump target: a label or a number
    Id,      // u32 save- or choice-point id
    Byte,    // one code byte (escape)
    Push,    // u32 value, written from -2147483648..4294967295
};

struct OpcodeInfo {
    const char* mnemonic;
    uint8_t opcode;
    Operand operand;
};

// Null when the opcode has no mnemonic (it is written `op N`).
const OpcodeInfo* FindOpcode(uint8_t opcode);
// Null when no opcode has the mnemonic.
const OpcodeInfo* FindMnemonic(const std::string& mnemonic);

}  // namespace mestool
