// The script assembler: the bytes of its statements, disassembly that assembles back to
// the same bytes (also for code no assembler would write), and its faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"
#include "tools/mestool/mes_assembler.h"

using testing_support::TempDir;

namespace {

// With C++20 a u8 literal is an array of char8_t, which std::string does not accept. The cast
// changes only the type, so the bytes stay UTF-8, and the copy ends at the first zero byte.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A source that fails to assemble marks the test failed but does not stop it: the caller still
// gets whatever is in bytes. The source is printed with the error because many calls come from
// loops.
std::vector<uint8_t> Asm(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(mestool::Assemble(source, bytes, &error)) << error << "\n" << source;
    return bytes;
}

// The inverse of Asm, with the same soft failure.
std::string Dis(const std::vector<uint8_t>& bytes) {
    std::string source, error;
    EXPECT_TRUE(mestool::Disassemble(bytes, source, &error)) << error;
    return source;
}

// Builds the expected header by hand, independently of the assembler: both counts, then the save
// offsets, then the choice offsets, each as four bytes with the lowest first. Header({1, 9}, {1})
// is 20 bytes long and starts 02 00 00 00 01 00 00 00.
std::vector<uint8_t> Header(std::vector<uint32_t> saves, std::vector<uint32_t> choices) {
    std::vector<uint8_t> h;
    auto le = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    le(static_cast<uint32_t>(saves.size()));
    le(static_cast<uint32_t>(choices.size()));
    for (uint32_t v : saves) le(v);
    for (uint32_t v : choices) le(v);
    return h;
}

// Takes ints so that values such as 0xFF can be listed without a narrowing error; each is cut to
// its low byte. The header arrives by value and is extended as a copy.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, std::initializer_list<int> b) {
    for (int v : b) a.push_back(static_cast<uint8_t>(v));
    return a;
}

// Every mnemonic, label and table form, every kind of string, raw bytes and bare opcodes.
const char8_t kEverything[] = u8R"(; every statement once
.save start, 7
.save fin
.choice middle
start:
    end
    ret
    ldbf
    ldwf
    ldsv
    ldvf
    ldloc
    ldtb
    ldtw
    ldtd
    text k"あいうえお、漢字ＡＢＣ０１２"
    text "plain bytes \"quoted\" \\ \x01"
    plain "あ\x7Fz"
    stbf
    stwf
    stsv
    stvf
    stloc
    sttb
    sttw
    sttd
middle: jz start
    jmp fin
    defn 3
    call
    family
    savepoint 1
    choicepoint 4294967295
    option middle
    esc 0
    esc 255
    push -2147483648
    push 4294967295
    push 0x7fffffff
    pushs "文字列"
    add
    sub
    mul
    div
    mod
    rand
    land
    lor
    and
    or
    lt
    gt
    le
    ge
    eq
    ne
    drop3
    line
    msg k"漢字とかな"
    msg "\x82"
    op 29
    op 0xFD
    db 0, 1, "ab", 0xFF
fin:
)";

}  // namespace

// Operands in the code are written highest byte first, unlike the header's numbers: savepoint 258
// ends in 0, 0, 1, 2. Labels count from the start of the code, not of the file: after the one-byte
// op 7, label a is 1 although a 20-byte header precedes it. The msg cases have no opcode of their
// own, so their first text byte follows the header directly, while text puts 0x0A before its
// string.
TEST(MestoolTest, StatementsWriteTheMachinesBytes) {
    struct Case {
        const char8_t* source;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {u8"push -1", Concat(Header({}, {}), {0x32, 0xFF, 0xFF, 0xFF, 0xFF})},
        {u8"push 0x12345678", Concat(Header({}, {}), {0x32, 0x12, 0x34, 0x56, 0x78})},
        {u8"text k\"ぁあ\"", Concat(Header({}, {}), {0x0A, 0x01, 0x02, 0x00})},
        {u8"text k\"９Ｚん\"", Concat(Header({}, {}), {0x0A, 0xBA, 0xDB, 0x53, 0x00})},
        {u8"text \"あ\"", Concat(Header({}, {}), {0x0A, 0x82, 0xA0, 0x00})},
        {u8"msg \"あ\"", Concat(Header({}, {}), {0x82, 0xA0, 0x00})},
        {u8"msg k\"漢あ\\x41\"", Concat(Header({}, {}), {0x8A, 0xBF, 0x02, 0x41, 0x00})},
        {u8".save a, 9\n.choice a\nop 7\na: jmp a ; comment", Concat(Header({1, 9}, {1}), {0x07, 0x15, 0, 0, 0, 1})},
        {u8"x:\ndefn x\nesc 1\ndrop3\nline", Concat(Header({}, {}), {0x16, 0, 0, 0, 0, 0x1C, 0x01, 0xFE, 0xFF})},
        {u8"db 1, \"\\\\\\\"\", 0x10\nsavepoint 258", Concat(Header({}, {}), {0x01, 0x5C, 0x22, 0x10, 0x19, 0, 0, 1, 2})},
    };
    for (const Case& c : cases) EXPECT_EQ(Asm(U8(c.source)), c.bytes) << U8(c.source);
}

TEST(MestoolTest, DisassemblyAssemblesBackToTheSameBytes) {
    std::vector<uint8_t> everything = Asm(U8(kEverything));
    std::string listing = Dis(everything);
    // Bytes are compared rather than listings, since different sources can mean the same code:
    // push -1 and push 4294967295 both store FF FF FF FF.
    EXPECT_EQ(Asm(listing), everything) << listing;
    // The listing keeps the text readable.
    EXPECT_NE(listing.find(U8(u8"text k\"あいうえお、漢字ＡＢＣ０１２\"")), std::string::npos) << listing;
    EXPECT_NE(listing.find(U8(u8"pushs \"文字列\"")), std::string::npos) << listing;

    // Code no assembler writes: tables into the middle of instructions and past the
    // code, jumps anywhere, strings cut off by the end, bytes of every value.
    std::mt19937 random(7);
    // The generator has a fixed seed and std::mt19937 yields the same sequence everywhere, so a
    // failing round fails again on the next run. Adding or reordering a draw changes every case
    // after it.
    for (int round = 0; round < 300; ++round) {
        // From 0 to 63 bytes, so a script without code is covered too.
        size_t size = random() % 64;
        std::vector<uint8_t> code(size);
        for (auto& b : code) {
            switch (random() % 4) {
                case 0: b = static_cast<uint8_t>(random() % 30); break;           // assigned opcodes and codes
                // 0x32 to 0x43, the range that starts at push.
                case 1: b = static_cast<uint8_t>(0x32 + random() % 18); break;
                case 2: b = static_cast<uint8_t>(0x81 + random() % 0x1F); break;  // lead bytes
                default: b = static_cast<uint8_t>(random()); break;
            }
        }
        std::vector<uint32_t> saves(random() % 3), choices(random() % 3);
        // Up to two past the end of the code; adding 3 also keeps the modulus above zero when size
        // is 0.
        for (auto& v : saves) v = static_cast<uint32_t>(random() % (size + 3));
        // About half are arbitrary 32-bit values, mostly far outside the code; the rest lie
        // between 0 and size, where size is the position just after the last byte.
        for (auto& v : choices) v = random() % 2 ? static_cast<uint32_t>(random()) : static_cast<uint32_t>(random() % (size + 1));
        std::vector<uint8_t> script = Header(saves, choices);
        script.insert(script.end(), code.begin(), code.end());
        std::string source = Dis(script);
        // Stops at the first round that differs and prints its listing, instead of reporting up to
        // 300 failures.
        ASSERT_EQ(Asm(source), script) << source;
    }
}

TEST(MestoolTest, CommandRoundTripsThroughFiles) {
    TempDir dir;
    dir.Write("in.txt", U8(kEverything));
    auto a = testing_support::RunTool("mestool", dir, {"asm", "in.txt", "a.mes"});
    // Each step reads the file the previous one wrote, so a failed step ends the test here rather
    // than as a confusing mismatch later.
    ASSERT_EQ(a.status, 0) << a.err;
    auto d = testing_support::RunTool("mestool", dir, {"dis", "a.mes"});
    ASSERT_EQ(d.status, 0) << d.err;
    dir.Write("b.txt", d.out);
    auto b = testing_support::RunTool("mestool", dir, {"asm", "b.txt", "b.mes"});
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(dir.Read("a.mes"), dir.Read("b.mes"));
    std::vector<uint8_t> expected = Asm(U8(kEverything));
    // Ties the command to the library call, which two equally wrong files would not do. The string
    // is built from a range because the bytes contain zeros.
    EXPECT_EQ(dir.Read("a.mes"), std::string(expected.begin(), expected.end()));
}

// The number cases sit just outside the limits: push takes -2147483648 to 4294967295, so one step
// beyond either end is refused, and jmp refuses the -1 that push accepts.
TEST(MestoolTest, FaultsNameTheLineAndWhatIsWrong) {
    struct Case {
        const char* source;
        const char* mentions;
    } cases[] = {
        {"push 1\nfoo 2", "2: unknown mnemonic foo"},
        {"jmp nowhere", "1: label nowhere is not defined"},
        {".save nowhere", "1: label nowhere is not defined"},
        {"a:\na:", "2: label a is defined twice"},
        {"push 4294967296", "1: number 4294967296 is out of range"},
        {"push -2147483649", "1: number -2147483649 is out of range"},
        {"esc 256", "1: number 256 is out of range"},
        {"jmp -1", "1: number -1 is out of range"},
        {"msg \"abc\"", "1: msg must begin with a Shift-JIS lead byte"},
        {"text \"a\\x00b\"", "1: a 0 byte would end text's string early"},
        {"text \"a\\qb\"", "1: unknown escape \\q"},
        {"text \"abc", "1: a string has no closing quote"},
        {"text \"\xF0\x9F\x98\x80\"", "1: the character"},
        {"end 1", "1: end takes no operand"},
        {"push 1, 2", "1: push takes one operand"},
        {"push", "1: push takes one operand"},
        {"db", "1: db takes numbers or strings"},
        {"db 1,", "1: a list ends with ','"},
        {"push 0x", "1: bad number 0x"},
        {"push 12ab", "1: bad number 12ab"},
        {"savepoint x", "1: savepoint takes a number"},
        {"pushs 5", "1: pushs takes a string"},
        {"  , end", "1: a statement begins with a mnemonic or a directive"},
        {"push 1 @", "1: unexpected character '@'"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(mestool::Assemble(c.source, bytes, &error)) << c.source;
        // rfind from position 0 can match only at the start, so the message must begin with the
        // line number, counted from 1. What follows the expected text is left open, as in "1: the
        // character".
        EXPECT_EQ(error.rfind(c.mentions, 0), 0u) << c.source << " gave: " << error;
    }

    // The command: status 1 and one line on standard error naming the file.
    TempDir dir;
    dir.Write("bad.txt", "end\nfoo\n");
    // The explicit length keeps the zero bytes, at which a plain literal would be cut. These 4
    // bytes are half a header.
    dir.Write("short.mes", std::string("\x05\0\0\0", 4));
    // A complete header announcing 5 save points, which would need 20 more bytes that are not
    // there.
    dir.Write("tables.mes", std::string("\x05\0\0\0\0\0\0\0", 8));
    struct Run {
        std::vector<std::string> args;
        std::string mentions;
    } runs[] = {
        {{"asm", "bad.txt", "out.mes"}, "bad.txt:2: unknown mnemonic foo"},
        {{"asm", "missing.txt", "out.mes"}, "missing.txt: cannot read"},
        {{"asm", "bad.txt"}, "usage"},
        {{"dis", "short.mes"}, "short.mes: shorter than the 8-byte header"},
        {{"dis", "tables.mes"}, "tables.mes: 5 save points and 0 choice points do not fit in 8 bytes"},
        {{"dis"}, "usage"},
        {{"run", "x"}, "unknown command run"},
        {{}, "usage"},
    };
    for (const Run& r : runs) {
        auto result = testing_support::RunTool("mestool", dir, r.args);
        EXPECT_EQ(result.status, 1) << r.mentions;
        // Exactly one newline, so usage errors too must fit on a single line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(r.mentions), std::string::npos) << result.err;
    }
    // Checked after all runs, since two of them named out.mes as their output: a failed assembly
    // leaves no file behind.
    EXPECT_FALSE(dir.Exists("out.mes"));
}
