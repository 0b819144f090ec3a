/*
 * Cuts a compiled script into pieces and prints them as source. Disassemble checks the header and
 * the table sizes, then Sweep records where pieces start and which offsets the jumps name. The
 * table lines are built next and add their entries as targets, and Body prints the code last. This
 * order is needed: Reference relies on the starts from Sweep, and Body on the full set of targets,
 * or a label could be used without being defined.
 */
#include <cstdio>
#include <set>

#include "tools/mestool/mes_assembler.h"
#include "tools/mestool/mes_opcodes.h"
#include "tools/mestool/mes_strings.h"

namespace mestool {
namespace {

// The caller must make sure that four bytes are there from `at` on. The header is low byte first,
// while operands in the code are high byte first and go through Be32.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// These ranges must match the msg check in the assembler, or a message printed here would be
// refused there.
bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

std::string Label(uint32_t at) {
    char text[16];
    // Four digits are the minimum, not a limit: 0x12 gives L0012 and 0x12345 gives L12345, so
    // different offsets get different names.
    std::snprintf(text, sizeof text, "L%04X", at);
    return text;
}

// One decoded piece of the code.
struct Piece {
    enum Kind { Opcode, Message, Bytes } kind = Bytes;
    uint32_t at = 0;
    // Length with the opcode and any terminating 0. Within Sweep, 0 means that the instruction
    // does not fit in what is left.
    uint32_t size = 0;
    const OpcodeInfo* info = nullptr;  // Opcode: null for an unassigned one (`op N`)
};

class Disassembler {
public:
    Disassembler(const uint8_t* code, uint32_t size) : m_Code(code), m_Size(size) {}

    // Cuts the code into instructions from its start; what cannot be one (an operand or
    // a string cut off by the end) is written as bytes.
    void Sweep() {
        uint32_t at = 0;
        while (at < m_Size) {
            Piece p;
            p.at = at;
            uint8_t b = m_Code[at];
            uint32_t left = m_Size - at;
            if (IsLead(b)) {
                p.kind = Piece::Message;
                p.size = StringSize(at);
            } else {
                p.kind = Piece::Opcode;
                p.info = FindOpcode(b);
                p.size = 1;
                if (p.info) {
                    switch (p.info->operand) {
                        case Operand::None:
                            break;
                        case Operand::String:
                            // StringSize counts the terminating 0, and the opcode adds one more:
                            // 0B 41 00 has size 3. The result stays 0 when no terminator is found.
                            p.size = left > 1 ? StringSize(at + 1) : 0;
                            if (p.size) ++p.size;
                            break;
                        case Operand::Target:
                        case Operand::Id:
                        case Operand::Push:
                            p.size = left >= 5 ? 5 : 0;
                            if (p.size && p.info->operand == Operand::Target) m_Targets.insert(Be32(m_Code + at + 1));
                            break;
                        case Operand::Byte:
                            p.size = left >= 2 ? 2 : 0;
                            break;
                    }
                }
            }
            // The rest of the code becomes one piece, so this is the last one. It also keeps the
            // loop moving, since a size of 0 would not advance `at`.
            if (p.size == 0) {
                p.kind = Piece::Bytes;
                p.size = left;
            }
            m_Pieces.push_back(p);
            m_Starts.insert(at);
            at += p.size;
        }
        // The end counts as a start because a jump may name the offset just past the last byte.
        // For the code 15 00 00 00 05 00, a jmp to 5 and an end, the starts are 0, 5 and 6.
        m_Starts.insert(m_Size);
    }

    void AddTarget(uint32_t at) { m_Targets.insert(at); }

    // A label where the offset is where an instruction starts (or the end), else the number.
    std::string Reference(uint32_t at) const { return m_Starts.count(at) ? Label(at) : std::to_string(at); }

    std::string Body() const {
        std::string out;
        auto labelAt = [&](uint32_t at) {
            // Both sets are needed. A target inside an instruction has no place for a label and is
            // printed as a number by Reference; a start that nothing names needs no label.
            if (m_Targets.count(at) && m_Starts.count(at)) out += Label(at) + ":\n";
        };
        for (const Piece& p : m_Pieces) {
            labelAt(p.at);
            out += "    " + Statement(p) + "\n";
        }
        labelAt(m_Size);
        return out;
    }

private:
    // Bytes from `at` up to and with the terminating 0; 0 when the code ends first.
    uint32_t StringSize(uint32_t at) const {
        for (uint32_t i = at; i < m_Size; ++i)
            if (m_Code[i] == 0) return i - at + 1;
        return 0;
    }

    std::string String(uint32_t at, uint32_t sizeWithZero, bool allowKana) const {
        // The terminating 0 is left out because msg and the string mnemonics add it again when
        // assembled.
        return QuoteBytes(std::string(reinterpret_cast<const char*>(m_Code + at), sizeWithZero - 1), allowKana);
    }

    std::string Statement(const Piece& p) const {
        if (p.kind == Piece::Message) return "msg " + String(p.at, p.size, true);
        if (p.kind == Piece::Bytes) {
            std::string line = "db ";
            for (uint32_t i = 0; i < p.size; ++i) {
                // Body indents the first line only, so each break after 16 bytes brings its own
                // indent and a new db.
                if (i) line += i % 16 == 0 ? "\n    db " : ", ";
                line += std::to_string(m_Code[p.at + i]);
            }
            return line;
        }
        if (!p.info) return "op " + std::to_string(m_Code[p.at]);
        std::string line = p.info->mnemonic;
        const uint8_t* operand = m_Code + p.at + 1;
        switch (p.info->operand) {
            case Operand::None:
                break;
            case Operand::String:
                // Besides messages, only text (0x0A) may be shown as a k literal; plain and pushs
                // get ordinary quotes.
                line += " " + String(p.at + 1, p.size - 1, p.info->opcode == 0x0A);
                break;
            case Operand::Target:
                line += " " + Reference(Be32(operand));
                break;
            case Operand::Id:
                line += " " + std::to_string(Be32(operand));
                break;
            case Operand::Byte:
                line += " " + std::to_string(operand[0]);
                break;
            case Operand::Push: {
                // Signed reads better for the values scripts push.
                int32_t v = static_cast<int32_t>(Be32(operand));
                line += " " + std::to_string(v);
                break;
            }
        }
        return line;
    }

    const uint8_t* m_Code;
    uint32_t m_Size;
    std::vector<Piece> m_Pieces;
    std::set<uint32_t> m_Starts;
    std::set<uint32_t> m_Targets;
};

}  // namespace

bool Disassemble(const std::vector<uint8_t>& script, std::string& source, std::string* error) {
    if (script.size() < 8) {
        if (error) *error = "shorter than the 8-byte header of a script";
        return false;
    }
    if (script.size() > UINT32_MAX) {
        if (error) *error = "larger than a script can be";
        return false;
    }
    uint32_t saves = Le32(script, 0);
    uint32_t choices = Le32(script, 4);
    // The sum is made in 64 bits, since two large counts would wrap in 32 bits and could pass the
    // size check. With 2 saves and 1 choice the code starts at 20.
    uint64_t codeStart = 8 + 4 * (static_cast<uint64_t>(saves) + choices);
    if (codeStart > script.size()) {
        if (error)
            *error = std::to_string(saves) + " save points and " + std::to_string(choices) + " choice points do not fit in " +
                     std::to_string(script.size()) + " bytes";
        return false;
    }
    Disassembler d(script.data() + codeStart, static_cast<uint32_t>(script.size() - codeStart));
    d.Sweep();
    std::string header;
    const char* names[2] = {".save", ".choice"};
    uint32_t counts[2] = {saves, choices};
    // Runs on from the first table into the second, which follows it directly.
    size_t at = 8;
    for (int t = 0; t < 2; ++t) {
        // Eight entries a line; lines of a table add up.
        for (uint32_t i = 0; i < counts[t]; ++i, at += 4) {
            uint32_t entry = Le32(script, at);
            d.AddTarget(entry);
            header += i % 8 == 0 ? (i ? "\n" : "") + std::string(names[t]) + " " : ", ";
            header += d.Reference(entry);
        }
        if (counts[t]) header += "\n";
    }
    source = header + d.Body();
    return true;
}

}  // namespace mestool
