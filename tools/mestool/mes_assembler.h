// The script assembler and disassembler of mestool.
//
// Source: one statement a line; ";" starts a comment. `name:` defines a label (the code
// offset of what follows). `.save L1, L2, ...` and `.choice L1, ...` give the save-point
// and choice-point tables in id order (labels or numbers; the lines add up). Every
// opcode has one mnemonic; jump operands are labels or numbers; numbers are decimal or
// 0x hexadecimal; `push` takes -2147483648..4294967295. `op N` writes a bare opcode
// byte, `msg "..."` a raw text run (beginning with a lead byte) with its 0, and
// `db N|"...", ...` raw bytes. Strings are described in mes_strings.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mestool {

// Assembles the source into a compiled script. False, with "LINE: what is wrong" in
// *error, when the source has a fault.
bool Assemble(const std::string& source, std::vector<uint8_t>& script, std::string* error);

// Disassembles a compiled script into source that assembles back to the same bytes.
// False, with what is wrong in *error, when its tables do not fit the file.
bool Disassemble(const std::vector<uint8_t>& script, std::string& source, std::string* error);

}  // namespace mestool
