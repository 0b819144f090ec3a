// The picture tool's command: PNG in, AKB out, and back through the game's decoder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "akb_test_util.h"
#include "platform/path.h"
#include "render/akb.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"
#include "tools/akbtool/png_io.h"

using namespace akb_test;
using testing_support::TempDir;

namespace {

using Result = testing_support::ToolResult;

// The arguments name files without a path, the same names the tests give to the temporary
// directory, so both sides meet in `dir`.
Result RunTool(const TempDir& dir, const std::vector<std::string>& args) {
    return testing_support::RunTool("akbtool", dir, args);
}

// A failed write ends only this helper, not the calling test; the test then goes on and fails
// again when the tool misses its input.
void WritePng(const TempDir& dir, const std::string& name, const akbtool::Picture& picture) {
    std::string error;
    ASSERT_TRUE(akbtool::WritePngFile(dir.File(name), picture, &error)) << error;
}

// The pixels exactly as they lie in memory, which is the form `decode` must write: on a
// little-endian machine 0x80FF0000 becomes 00 00 FF 80. There is no header or row padding, so
// whole files can be compared as strings.
std::string RawBytes(const std::vector<uint32_t>& pixels) {
    std::string raw(pixels.size() * 4, '\0');
    std::memcpy(raw.data(), pixels.data(), raw.size());
    return raw;
}

}  // namespace

// Each part encodes with the command and decodes with it again, so the comparison is against the
// source pixels and not against a stored file. The parts share one directory, and later ones reuse
// in.png.
TEST(AkbtoolTest, EncodesPngAndDecodesWithTheGamesDecoder) {
    TempDir dir;
    akbtool::Picture picture = MakePicture(37, 21, 51);
    WritePng(dir, "in.png", picture);

    Result encoded = RunTool(dir, {"encode", "in.png", "out.akb"});
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    // A successful encode is silent on both streams.
    EXPECT_EQ(encoded.out + encoded.err, "");
    Result decoded = RunTool(dir, {"decode", "out.akb", "out.raw"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    // The raw file holds pixels alone, so this line is where a caller learns the width and height.
    EXPECT_EQ(decoded.out, "37 21\n");
    EXPECT_EQ(dir.Read("out.raw"), RawBytes(picture.pixels));

    // Three-byte pixels of one alpha, part of the picture, a fill around it.
    akbtool::Picture opaque = MakePicture(37, 21, 52, 0xFF);
    WritePng(dir, "opaque.png", opaque);
    Result part =
        RunTool(dir, {"encode", "opaque.png", "part.akb", "--rgb", "--rect", "2,1,20,9", "--fill", "80ff0000"});
    ASSERT_EQ(part.status, 0) << part.err;
    std::string stored = dir.Read("part.akb");
    // The flags word starts at byte 8 with its low byte first, so byte 11 holds its top bits and
    // byte 8 the shared alpha.
    EXPECT_EQ(static_cast<uint8_t>(stored[11]), 0xC0);  // flags: fill, three-byte pixels, alpha 255
    EXPECT_EQ(static_cast<uint8_t>(stored[8]), 0xFF);
    ASSERT_EQ(RunTool(dir, {"decode", "part.akb", "part.raw"}).out, "37 21\n");
    std::vector<uint32_t> expected = opaque.pixels;
    // Right and bottom are exclusive: 2,1,20,9 keeps columns 2 to 19 and rows 1 to 8, 18 x 8
    // pixels. The others take the fill with its own alpha of 0x80, although the stored pixels
    // share alpha 255.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x)
            if (!(x >= 2 && x < 20 && y >= 1 && y < 9)) expected[y * 37 + x] = 0x80FF0000;
    EXPECT_EQ(dir.Read("part.raw"), RawBytes(expected));

    // A difference picture names its base and decodes to its own pixels.
    ASSERT_EQ(RunTool(dir, {"encode", "in.png", "diff.akb", "--base", "in.akb"}).status, 0);
    // in.akb is never written here, so encoding and decoding must both succeed without the base
    // picture being present.
    std::string diff = dir.Read("diff.akb");
    EXPECT_EQ(diff.substr(0, 4), "AKB+");
    // The name follows the 32 bytes of the common header and ends at its first zero byte, which is
    // where the string built from the pointer stops.
    EXPECT_EQ(std::string(diff.c_str() + 32), "in.akb");
    ASSERT_EQ(RunTool(dir, {"decode", "diff.akb", "diff.raw"}).status, 0);
    EXPECT_EQ(dir.Read("diff.raw"), RawBytes(picture.pixels));

    // A rule mask: the grey level of each pixel, a byte each, top row first.
    Result rule = RunTool(dir, {"rule", "in.png", "rule.bin"});
    ASSERT_EQ(rule.status, 0) << rule.err;
    EXPECT_EQ(rule.out, "37 21\n");
    std::string grey;
    // Alpha plays no part, and the division drops the remainder: 0xFF0B0546 gives (11 + 5 + 70) /
    // 3 = 28.
    for (uint32_t p : picture.pixels)
        grey += static_cast<char>((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3);
    EXPECT_EQ(dir.Read("rule.bin"), grey);
}

// Runs the command once for each way of going wrong and holds every failure to the same form:
// status 1, nothing on standard output, one prefixed line on standard error and no output file.
TEST(AkbtoolTest, BadInputEndsWithOneLineAndStatusOne) {
    TempDir dir;
    WritePng(dir, "in.png", MakePicture(16, 8, 61));  // alpha varies
    dir.Write("text.txt", "not a picture");
    akbtool::AkbOptions plus;
    plus.baseName = "base.akb";
    Bytes good = Encode(MakePicture(16, 8, 62));
    Bytes goodPlus = Encode(MakePicture(16, 8, 62), plus);
    // Losing the last three bytes leaves the header whole, so the failure comes from the picture
    // data.
    dir.Write("cut.akb", Bytes(good.begin(), good.end() - 3));
    // A file with a base name has a 64-byte header; 48 bytes hold the common 32 and half of the
    // name field, so the cut falls inside the header.
    dir.Write("head.akb", Bytes(goodPlus.begin(), goodPlus.begin() + 48));
    dir.Write("empty.akb", Bytes());

    // The cases share in.png, a 16 x 8 picture. A right edge of 17 is therefore one column too
    // far, and its varying alpha is what makes --rgb fail. The 40-letter base name breaks the
    // limit of 31 bytes.
    struct Case {
        std::vector<std::string> args;
        const char* message;  // part of the line
    } cases[] = {
        {{}, "no command"},
        {{"list"}, "unknown command list"},
        {{"encode", "in.png"}, "encode needs an input PNG and an output file"},
        {{"encode", "missing.png", "out.akb"}, "missing.png: cannot read"},
        {{"encode", "text.txt", "out.akb"}, "text.txt: "},
        {{"encode", "in.png", "out.akb", "--rect", "1,2,3"}, "--rect wants four integers"},
        {{"encode", "in.png", "out.akb", "--rect", "1,2,3,4x"}, "--rect wants four integers"},
        {{"encode", "in.png", "out.akb", "--rect", "0,0,17,8"},
         "in.png: the rectangle 0,0,17,8 lies outside the 16 x 8 picture"},
        {{"encode", "in.png", "out.akb", "--fill", "12345"}, "--fill wants a colour of eight hexadecimal digits"},
        {{"encode", "in.png", "out.akb", "--fill"}, "--fill needs a value"},
        {{"encode", "in.png", "out.akb", "--rgb"}, "three-byte pixels keep one alpha for the whole rectangle"},
        {{"encode", "in.png", "out.akb", "--base", ".akb"}, "has no name before its"},
        {{"encode", "in.png", "out.akb", "--base", std::string(40, 'b') + ".akb"}, "is longer than 31 bytes"},
        {{"encode", "in.png", "out.akb", "--gamma"}, "unknown option --gamma"},
        {{"decode", "cut.akb"}, "decode needs an input AKB file and an output file"},
        {{"decode", "missing.akb", "out.raw"}, "missing.akb: cannot read"},
        {{"decode", "in.png", "out.raw"}, "in.png: not an AKB picture"},
        {{"decode", "empty.akb", "out.raw"}, "empty.akb: not an AKB picture"},
        {{"decode", "cut.akb", "out.raw"}, "cut.akb: the picture data ends early"},
        {{"decode", "head.akb", "out.raw"}, "head.akb: the file ends inside its header (48 of 64 bytes)"},
        {{"rule", "in.png"}, "rule needs an input PNG and an output file"},
        {{"rule", "text.txt", "out.raw"}, "text.txt: "},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        Result r = RunTool(dir, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(r.err.rfind("akbtool: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The directory is shared by all cases, so a file left by one would also fail those after
        // it; the first failure reported is the one to look at.
        EXPECT_FALSE(dir.Exists("out.akb"));
        EXPECT_FALSE(dir.Exists("out.raw"));
    }
}

// A header of a few bytes can name a picture of 65535 x 65535: decode refuses one larger
// than the game's largest layer at once, as the game does, and takes the largest.
TEST(AkbtoolTest, DecodeRefusesPicturesLargerThanTheGamesLargestLayer) {
    TempDir dir;
    const uint32_t kFill = CAkb::FLAG_FILL;
    // An empty rectangle with the fill flag needs no stream, so these few bytes would be a
    // complete picture; at four bytes a pixel it would take about 16 GiB. The size has to be
    // refused before the pixels are allocated.
    dir.Write("huge.akb", AkbHeader(65535, 65535, kFill, {0, 0, 0, 0}, 0));        // 32 bytes
    dir.Write("hugerect.akb", AkbHeader(65535, 65535, kFill, {0, 0, 2, 1}, 9));   // 41 bytes
    // One column too many, and in the next file one row too many, so width and height are each
    // tested alone, just past the limit.
    dir.Write("wide.akb", AkbHeader(8193, 1, kFill, {0, 0, 0, 0}, 0));
    dir.Write("tall.akb", AkbHeader(1, 8193, 0, {0, 0, 1, 1}, 9));
    for (const char* name : {"huge.akb", "hugerect.akb", "wide.akb", "tall.akb"}) {
        SCOPED_TRACE(name);
        Result r = RunTool(dir, {"decode", name, "out.raw"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // The message must name the file straight after the tool's prefix; the check below
        // includes the newline, so the limit ends the line.
        EXPECT_EQ(r.err.rfind(std::string("akbtool: ") + name + ": the ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("picture is larger than the largest layer of 8192 x 8192\n"), std::string::npos) << r.err;
        EXPECT_FALSE(dir.Exists("out.raw"));
    }
    // Exactly at the limit, so it must decode. With nothing stored, all 8192 pixels come from the
    // header's fill colour.
    dir.Write("edge.akb", AkbHeader(8192, 1, kFill, {0, 0, 0, 0}, 0));
    Result edge = RunTool(dir, {"decode", "edge.akb", "edge.raw"});
    ASSERT_EQ(edge.status, 0) << edge.err;
    EXPECT_EQ(edge.out, "8192 1\n");
    EXPECT_EQ(dir.Read("edge.raw"), RawBytes(std::vector<uint32_t>(8192, 0xFF808080u)));
}

// A coded picture: the recipe's rectangles painted in order over a transparent ground,
// cut at the picture's edges; a bad recipe names its line.
TEST(AkbtoolTest, PaintsCodedPicturesFromARecipe) {
    TempDir dir;
    // The second rectangle starts at column 2, row 1 and is cut to 2 x 2 pixels. It replaces what
    // lies beneath instead of blending: pixel (2, 1) ends as 80A0B0C0 although opaque FF102030 was
    // there. The blank line and both comments must be skipped, and lower-case digits accepted.
    dir.Write("sheet.txt", "# a sheet\n4 3\n0 0 3 2 FF102030\n\n2 1 9 9 80a0b0c0  # over the first, cut\n");
    Result painted = RunTool(dir, {"paint", "sheet.txt", "sheet.akb"});
    ASSERT_EQ(painted.status, 0) << painted.err;
    ASSERT_EQ(RunTool(dir, {"decode", "sheet.akb", "sheet.raw"}).out, "4 3\n");
    const uint32_t a = 0xFF102030, b = 0x80A0B0C0;
    EXPECT_EQ(dir.Read("sheet.raw"), RawBytes({a, a, a, 0, a, a, b, b, 0, 0, b, b}));

    // Labels laid over the rectangles: clear pixels keep the painted ones exactly, a
    // half-clear white lightens black by half, and over the transparent ground a label
    // keeps its own colour and alpha.
    dir.Write("labelled.txt", "3 1\n0 0 2 1 FF000000\n");
    // One label pixel for each case: clear over black, half-clear white over black, and half-clear
    // colour over the third column, which the recipe leaves unpainted.
    WritePng(dir, "labels.png", akbtool::Picture{3, 1, {0x00000000, 0x80FFFFFF, 0x80A0B0C0}});
    ASSERT_EQ(RunTool(dir, {"paint", "labelled.txt", "labelled.akb", "--over", "labels.png"}).status, 0);
    ASSERT_EQ(RunTool(dir, {"decode", "labelled.akb", "labelled.raw"}).out, "3 1\n");
    // White at alpha 0x80 over black gives 0x80 in each colour, and the result stays opaque
    // because the ground was.
    EXPECT_EQ(dir.Read("labelled.raw"), RawBytes({0xFF000000, 0xFF808080, 0x80A0B0C0}));
    // The first entry spells out its pair type so that the list's element type can be deduced; the
    // braces after it rely on that. sheet.txt is 4 x 3 and labels.png 3 x 1, hence the size
    // mismatch.
    for (const auto& [args, message] :
         {std::pair{std::vector<std::string>{"paint", "sheet.txt", "out.akb", "--over", "labels.png"},
                    "labels.png: the overlay is 3 x 1, the picture 4 x 3 (sheet.txt)"},
          {{"paint", "sheet.txt", "out.akb", "--over", "missing.png"}, "missing.png: "},
          {{"paint", "sheet.txt", "out.akb", "--over"}, "--over needs a value"},
          {{"paint", "sheet.txt", "out.akb", "--under", "labels.png"}, "unknown option --under"}}) {
        Result r = RunTool(dir, args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_FALSE(dir.Exists("out.akb"));
    }

    dir.Write("nosize.txt", "0 0 1 1 FF000000\n");
    dir.Write("badrect.txt", "2 2\n0 0 1 1 red\n");
    dir.Write("empty.txt", "# nothing\n");
    for (const auto& [recipe, message] : {std::pair{"nosize.txt", "line 1: the picture's size WIDTH HEIGHT comes first"},
                                          {"badrect.txt", "line 2: a rectangle is X Y WIDTH HEIGHT AARRGGBB"},
                                          {"empty.txt", "the recipe has no size"}}) {
        Result r = RunTool(dir, {"paint", recipe, "out.akb"});
        EXPECT_EQ(r.status, 1) << recipe;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
}
