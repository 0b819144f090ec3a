/*
 * Reads script source line by line and builds the code as it goes, then fills in what was not yet
 * known. A line is cut into tokens, its label is recorded at the current end of the code, and its
 * statement appends bytes. Jump operands and table entries are kept as fixups, because a label may
 * be defined further down. Finish runs once, after the last line: it resolves the fixups and
 * writes the table counts, the tables and the code. The first fault ends the assembly.
 */
#include "tools/mestool/mes_assembler.h"

#include <map>

#include "tools/mestool/mes_opcodes.h"
#include "tools/mestool/mes_strings.h"

namespace mestool {
namespace {

struct Token {
    enum Kind { Word, Number, String, Comma, Colon } kind;
    std::string text;  // a word, a number as written, or a string's encoded bytes
};

// Thrown by the helpers below and caught in Assemble. Faults raised while a line is read carry no
// line number; Assemble puts it in front.
struct Fault {
    std::string text;
};

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.'; }
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Strings are encoded here, so later checks such as those in Text see script bytes, not source
// characters. The k" test must come before the word test, or the k would become a word of its own.
std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == ';') {
            break;
        } else if (c == ',' || c == ':') {
            tokens.push_back({c == ',' ? Token::Comma : Token::Colon, std::string(1, c)});
            ++i;
        } else if (c == '"' || (c == 'k' && i + 1 < line.size() && line[i + 1] == '"')) {
            bool kana = c == 'k';
            size_t start = i + (kana ? 2 : 1);
            size_t end = start;
            while (end < line.size() && line[end] != '"') end += line[end] == '\\' && end + 1 < line.size() ? 2 : 1;
            if (end >= line.size()) throw Fault{"a string has no closing quote"};
            std::string bytes, error;
            if (!EncodeLiteral(line.substr(start, end - start), kana, bytes, &error)) throw Fault{error};
            tokens.push_back({Token::String, bytes});
            i = end + 1;
        } else if (IsDigit(c) || (c == '-' && i + 1 < line.size() && IsDigit(line[i + 1]))) {
            // Letters are taken in too, so 0x1F is one token, and 12ab reaches ParseNumber whole
            // and is refused instead of splitting into a number and a word.
            size_t end = i + 1;
            while (end < line.size() && IsWordChar(line[end])) ++end;
            tokens.push_back({Token::Number, line.substr(i, end - i)});
            i = end;
        } else if (IsWordStart(c)) {
            size_t end = i + 1;
            while (end < line.size() && IsWordChar(line[end])) ++end;
            tokens.push_back({Token::Word, line.substr(i, end - i)});
            i = end;
        } else {
            throw Fault{std::string("unexpected character '") + c + "'"};
        }
    }
    return tokens;
}

// A number token within [low, high].
int64_t ParseNumber(const std::string& text, int64_t low, int64_t high) {
    size_t i = 0;
    bool negative = text[0] == '-';
    if (negative) ++i;
    int base = 10;
    if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) throw Fault{"bad number " + text};
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
        if (digit >= base) throw Fault{"bad number " + text};
        value = value * base + digit;
        // Tested after each digit so that value cannot overflow: it is at most 2^40 before the
        // next step, and 2^40 * 16 + 15 still fits in 64 bits. The caller's range is tested after
        // the loop, once the sign is applied.
        if (value > (int64_t{1} << 40)) throw Fault{"number " + text + " is out of range"};
    }
    if (negative) value = -value;
    if (value < low || value > high)
        throw Fault{"number " + text + " is out of range " + std::to_string(low) + ".." + std::to_string(high)};
    return value;
}

constexpr int64_t kU32Max = 4294967295;

class Assembler {
public:
    void Line(const std::string& line, int number) {
        m_LineNumber = number;
        std::vector<Token> tokens = Tokenize(line);
        size_t at = 0;
        // The label is defined before the statement is assembled, so it names the offset of that
        // statement's first byte. The colon decides, so a label may share its name with a
        // mnemonic.
        if (tokens.size() >= 2 && tokens[0].kind == Token::Word && tokens[1].kind == Token::Colon) {
            DefineLabel(tokens[0].text);
            at = 2;
        }
        if (at >= tokens.size()) return;
        if (tokens[at].kind != Token::Word) throw Fault{"a statement begins with a mnemonic or a directive"};
        std::string word = tokens[at].text;
        std::vector<Token> args(tokens.begin() + static_cast<long>(at) + 1, tokens.end());
        Statement(word, args);
    }

    // The fixups must be patched before m_Code is copied. An undefined label in a table is found
    // only after script has been cleared and partly filled, so script is meaningful only when
    // Assemble returns true.
    void Finish(std::vector<uint8_t>& script) {
        for (const Fixup& f : m_Fixups) {
            uint32_t value = Resolve(f);
            // The code stores operands high byte first, unlike the header: target 0x1234 with f.at
            // 1 puts 00 00 12 34 at offsets 1 to 4.
            for (int i = 0; i < 4; ++i) m_Code[f.at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
        }
        script.clear();
        auto le32 = [&script](uint32_t v) {
            for (int i = 0; i < 4; ++i) script.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        // The code begins at 8 + 4 * (saves + choices) in the file. Labels do not include that;
        // they count from the start of the code.
        le32(static_cast<uint32_t>(m_Tables[0].size()));
        le32(static_cast<uint32_t>(m_Tables[1].size()));
        for (const auto& table : m_Tables)
            for (const Fixup& entry : table) le32(Resolve(entry));
        script.insert(script.end(), m_Code.begin(), m_Code.end());
    }

private:
    // A label or number operand, resolved once every label is known.
    struct Fixup {
        // Offset in m_Code of the four operand bytes. Table entries leave it 0, since their place
        // follows from their order in the table.
        size_t at = 0;
        std::string label;  // empty for a number
        uint32_t value = 0;
        int line = 0;
    };

    void DefineLabel(const std::string& name) {
        if (name[0] == '.') throw Fault{"a label cannot begin with '.'"};
        // The size of m_Code is the offset the next byte will get. emplace leaves an existing
        // entry alone and reports false, which reveals a repeated name.
        if (!m_Labels.emplace(name, static_cast<uint32_t>(m_Code.size())).second) throw Fault{"label " + name + " is defined twice"};
    }

    uint32_t Resolve(const Fixup& f) const {
        if (f.label.empty()) return f.value;
        auto it = m_Labels.find(f.label);
        if (it == m_Labels.end()) throw Fault{std::to_string(f.line) + ": label " + f.label + " is not defined"};
        return it->second;
    }

    // A number need not be the start of an instruction: the disassembler writes one where no label
    // fits. The line is stored because an undefined label shows up only in Finish.
    Fixup Reference(const Token& t) const {
        Fixup f;
        f.line = m_LineNumber;
        if (t.kind == Token::Word && t.text[0] != '.') {
            f.label = t.text;
        } else if (t.kind == Token::Number) {
            f.value = static_cast<uint32_t>(ParseNumber(t.text, 0, kU32Max));
        } else {
            throw Fault{"expected a label or a number, not " + Shown(t)};
        }
        return f;
    }

    static std::string Shown(const Token& t) { return t.kind == Token::String ? "a string" : "'" + t.text + "'"; }

    // The arguments are separated by commas; each one is a single token.
    static std::vector<Token> List(const std::vector<Token>& args) {
        std::vector<Token> items;
        for (size_t i = 0; i < args.size(); ++i) {
            // Items sit at even positions and commas at odd ones, so "a b" fails at index 1. The
            // comma ending "a," is at an odd position and passes, hence the test after the loop.
            if (i % 2 == 1) {
                if (args[i].kind != Token::Comma) throw Fault{"expected ',' before " + Shown(args[i])};
                continue;
            }
            if (args[i].kind == Token::Comma || args[i].kind == Token::Colon) throw Fault{"unexpected " + Shown(args[i])};
            items.push_back(args[i]);
        }
        if (!args.empty() && args.back().kind == Token::Comma) throw Fault{"a list ends with ','"};
        return items;
    }

    static Token Single(const std::string& word, const std::vector<Token>& args) {
        std::vector<Token> items = List(args);
        if (items.size() != 1) throw Fault{word + " takes one operand"};
        return items[0];
    }

    void Byte(uint8_t b) { m_Code.push_back(b); }

    void Text(const std::string& word, const Token& t, bool mustBeginWithLead) {
        if (t.kind != Token::String) throw Fault{word + " takes a string"};
        if (t.text.find('\0') != std::string::npos) throw Fault{"a 0 byte would end " + word + "'s string early; write it with db"};
        // A message has no opcode; its first byte alone tells it from an instruction. msg "A"
        // would begin with 0x41, which is the opcode of ge. An empty string counts as 0 and is
        // refused too.
        if (mustBeginWithLead) {
            unsigned char first = t.text.empty() ? 0 : static_cast<unsigned char>(t.text[0]);
            if (!((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xEF)))
                throw Fault{"msg must begin with a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xEF)"};
        }
        m_Code.insert(m_Code.end(), t.text.begin(), t.text.end());
        Byte(0);
    }

    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (24 - 8 * i)));
    }

    void Statement(const std::string& word, const std::vector<Token>& args) {
        if (word == ".save" || word == ".choice") {
            // Table lines add nothing to m_Code, so they may stand between instructions without
            // moving any label.
            auto& table = m_Tables[word == ".save" ? 0 : 1];
            for (const Token& t : List(args)) table.push_back(Reference(t));
            return;
        }
        if (word == "op") {
            Token t = Single(word, args);
            if (t.kind != Token::Number) throw Fault{"op takes a number"};
            Byte(static_cast<uint8_t>(ParseNumber(t.text, 0, 255)));
            return;
        }
        if (word == "msg") {
            Text(word, Single(word, args), true);
            return;
        }
        if (word == "db") {
            std::vector<Token> items = List(args);
            if (items.empty()) throw Fault{"db takes numbers or strings"};
            for (const Token& t : items) {
                if (t.kind == Token::String)
                    m_Code.insert(m_Code.end(), t.text.begin(), t.text.end());
                else if (t.kind == Token::Number)
                    Byte(static_cast<uint8_t>(ParseNumber(t.text, 0, 255)));
                else
                    throw Fault{"db takes numbers or strings, not " + Shown(t)};
            }
            return;
        }
        const OpcodeInfo* info = FindMnemonic(word);
        if (!info) throw Fault{"unknown mnemonic " + word};
        if (info->operand == Operand::None) {
            if (!args.empty()) throw Fault{word + " takes no operand"};
            Byte(info->opcode);
            return;
        }
        Token t = Single(word, args);
        Byte(info->opcode);
        switch (info->operand) {
            case Operand::String:
                Text(word, t, false);
                break;
            case Operand::Target: {
                Fixup f = Reference(t);
                // The offset must be taken after the opcode byte and before the four placeholder
                // bytes, so that it points at the operand. Plain numbers take this path as well
                // and are filled in by Finish.
                f.at = m_Code.size();
                U32(0);
                m_Fixups.push_back(f);
                break;
            }
            case Operand::Id:
                if (t.kind != Token::Number) throw Fault{word + " takes a number"};
                U32(static_cast<uint32_t>(ParseNumber(t.text, 0, kU32Max)));
                break;
            case Operand::Byte:
                if (t.kind != Token::Number) throw Fault{word + " takes a number"};
                Byte(static_cast<uint8_t>(ParseNumber(t.text, 0, 255)));
                break;
            case Operand::Push:
                if (t.kind != Token::Number) throw Fault{word + " takes a number"};
                // A negative value is stored in two's complement, so push -1 and push 4294967295
                // both give FF FF FF FF.
                U32(static_cast<uint32_t>(ParseNumber(t.text, -2147483648LL, kU32Max)));
                break;
            case Operand::None:
                break;
        }
    }

    int m_LineNumber = 0;
    std::vector<uint8_t> m_Code;
    std::map<std::string, uint32_t> m_Labels;
    std::vector<Fixup> m_Fixups;
    std::vector<Fixup> m_Tables[2];
};

}  // namespace

bool Assemble(const std::string& source, std::vector<uint8_t>& script, std::string* error) {
    Assembler assembler;
    int number = 0;
    size_t start = 0;
    try {
        // With <= a last line without a newline is read, and start then becomes size + 1 and ends
        // the loop. Empty source counts as one empty line and gives eight 0 bytes: two table
        // counts and no code.
        while (start <= source.size()) {
            size_t end = source.find('\n', start);
            if (end == std::string::npos) end = source.size();
            ++number;
            try {
                assembler.Line(source.substr(start, end - start), number);
            } catch (const Fault& f) {
                // Only faults from Line get the number here. Those from Finish already begin with
                // the line of the reference, put there by Resolve.
                throw Fault{std::to_string(number) + ": " + f.text};
            }
            start = end + 1;
        }
        assembler.Finish(script);
    } catch (const Fault& f) {
        if (error) *error = f.text;
        return false;
    }
    return true;
}

}  // namespace mestool
