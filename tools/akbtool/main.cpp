// akbtool: makes AKB pictures from PNG files and decodes them the way the game does.
//
//   akbtool encode IN.png OUT.akb [--rgb] [--rect L,T,R,B] [--fill AARRGGBB] [--base NAME.akb]
//   akbtool decode IN.akb OUT.raw
//   akbtool paint RECIPE.txt OUT.akb [--over LABELS.png]
//   akbtool rule IN.png OUT.bin
//
// encode stores the rectangle L,T,R,B of the picture (all of it by default); --rgb
// stores three-byte pixels with the one alpha that they all share; --fill fills the
// area outside the rectangle with the colour when the game loads the picture; --base
// makes an "AKB+" difference picture over the named base, where pure green lets the
// base show through. decode runs the game's decoder (load mode 0) over the file and
// writes width × height pixels of four bytes (blue, green, red, alpha), top row first,
// then prints "W H"; an "AKB+" file gives its own difference pixels. paint encodes a
// coded picture: flat rectangles of colour on a transparent ground, as the recipe lists
// them ("WIDTH HEIGHT" on its first line, then "X Y WIDTH HEIGHT AARRGGBB" a line, "#"
// starting a comment); --over lays a PNG of the same size (labels drawn on a transparent
// ground) over the painted rectangles, which keep their colours wherever it is clear. rule writes a rule mask as the game reads one: a byte per pixel,
// its grey level (the mean of red, green and blue), top row first, and prints "W H".
// Names on the command line are UTF-8. Bad input ends with status 1 and one line on
// standard error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/sjis.h"
#include "tools/akbtool/akb_reader.h"
#include "tools/akbtool/akb_writer.h"
#include "tools/akbtool/paint.h"
#include "tools/akbtool/png_io.h"
#include "tools/tool_main.h"

namespace {

const char kUsage[] =
    "usage: akbtool encode IN.png OUT.akb [--rgb] [--rect L,T,R,B] [--fill AARRGGBB] [--base NAME.akb] | "
    "decode IN.akb OUT.raw | paint RECIPE.txt OUT.akb [--over LABELS.png] | rule IN.png OUT.bin";

using tool_support::Fail;

// "L,T,R,B": four decimal integers.
RECT ParseRect(const std::string& text) {
    int32_t values[4];
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(p, &end, 10);
        bool separatorOk = i < 3 ? *end == ',' : *end == '\0';
        if (end == p || errno != 0 || !separatorOk || v < INT32_MIN || v > INT32_MAX)
            Fail("--rect wants four integers L,T,R,B, not " + text);
        values[i] = static_cast<int32_t>(v);
        p = end + 1;
    }
    return RECT{values[0], values[1], values[2], values[3]};
}

// "AARRGGBB": eight hexadecimal digits.
uint32_t ParseColor(const std::string& text) {
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Fail("--fill wants a colour of eight hexadecimal digits AARRGGBB, not " + text);
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

int Encode(int argc, char** argv) {
    std::vector<std::string> operands;
    akbtool::AkbOptions options;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value (" + kUsage + ")");
            return argv[++i];
        };
        if (a == "--rgb") {
            options.rgb = true;
        } else if (a == "--rect") {
            options.rect = ParseRect(value());
            options.hasRect = true;
        } else if (a == "--fill") {
            options.fillColor = ParseColor(value());
            options.fill = true;
        } else if (a == "--base") {
            std::string name = value();
            bool ok = true;
            options.baseName = plat::Utf8ToSjis(name, &ok);
            if (!ok) Fail("--base " + name + ": the name has characters that Shift-JIS lacks");
            if (options.baseName.empty()) Fail("--base needs a name");
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            Fail("unknown option " + a + " (" + kUsage + ")");
        } else {
            operands.push_back(a);
        }
    }
    if (operands.size() != 2) Fail(std::string("encode needs an input PNG and an output file (") + kUsage + ")");
    const std::string& in = operands[0];
    const std::string& out = operands[1];

    akbtool::Picture picture;
    std::string error;
    if (!akbtool::ReadPngFile(in, picture, &error)) Fail(in + ": " + error);
    std::vector<uint8_t> akb;
    if (!akbtool::EncodeAkb(picture, options, akb, &error)) Fail(in + ": " + error);
    int code = 0;
    if (!plat::WriteWholeFile(out, akb.data(), akb.size(), &code))
        Fail(out + ": cannot write: " + plat::ErrorText(code));
    return 0;
}

int Decode(int argc, char** argv) {
    if (argc != 4) Fail(std::string("decode needs an input AKB file and an output file (") + kUsage + ")");
    const std::string in = argv[2];
    const std::string out = argv[3];
    std::vector<uint8_t> bytes;
    int code = 0;
    if (!plat::ReadWholeFile(in, bytes, &code)) Fail(in + ": cannot read: " + plat::ErrorText(code));
    akbtool::Picture picture;
    std::string error;
    if (!akbtool::DecodeAkb(bytes, picture, &error)) Fail(in + ": " + error);
    if (!plat::WriteWholeFile(out, picture.pixels.data(), picture.pixels.size() * 4, &code))
        Fail(out + ": cannot write: " + plat::ErrorText(code));
    std::printf("%d %d\n", picture.width, picture.height);
    if (std::fflush(stdout) != 0) Fail("standard output: write failed");
    return 0;
}

int Paint(int argc, char** argv) {
    std::vector<std::string> operands;
    std::string overName;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--over") {
            if (i + 1 >= argc) Fail(a + " needs a value (" + kUsage + ")");
            overName = argv[++i];
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            Fail("unknown option " + a + " (" + kUsage + ")");
        } else {
            operands.push_back(a);
        }
    }
    if (operands.size() != 2) Fail(std::string("paint needs a recipe and an output file (") + kUsage + ")");
    const std::string& in = operands[0];
    const std::vector<uint8_t> text = tool_support::ReadInputFile(in);
    int width = 0, height = 0;
    std::vector<akbtool::PaintRect> rects;
    std::string error;
    if (!akbtool::ParsePaintRecipe(std::string(text.begin(), text.end()), &width, &height, &rects, &error))
        Fail(in + ": " + error);
    akbtool::Picture picture = akbtool::PaintRects(width, height, rects);
    if (!overName.empty()) {
        akbtool::Picture over;
        if (!akbtool::ReadPngFile(overName, over, &error)) Fail(overName + ": " + error);
        if (!akbtool::LayOver(picture, over, &error)) Fail(overName + ": " + error + " (" + in + ")");
    }
    std::vector<uint8_t> akb;
    if (!akbtool::EncodeAkb(picture, akbtool::AkbOptions{}, akb, &error)) Fail(in + ": " + error);
    tool_support::WriteOutputFile(operands[1], akb);
    return 0;
}

int Rule(int argc, char** argv) {
    if (argc != 4) Fail(std::string("rule needs an input PNG and an output file (") + kUsage + ")");
    const std::string in = argv[2];
    const std::string out = argv[3];
    akbtool::Picture picture;
    std::string error;
    if (!akbtool::ReadPngFile(in, picture, &error)) Fail(in + ": " + error);
    std::vector<uint8_t> grey(picture.pixels.size());
    for (size_t i = 0; i < grey.size(); ++i) {
        const uint32_t p = picture.pixels[i];
        grey[i] = static_cast<uint8_t>((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3);
    }
    int code = 0;
    if (!plat::WriteWholeFile(out, grey.data(), grey.size(), &code))
        Fail(out + ": cannot write: " + plat::ErrorText(code));
    std::printf("%d %d\n", picture.width, picture.height);
    if (std::fflush(stdout) != 0) Fail("standard output: write failed");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tool_support::RunCommand("akbtool", kUsage, argc, argv,
                                    {{"encode", Encode}, {"decode", Decode}, {"paint", Paint}, {"rule", Rule}});
}
