// arctool: packs files into a packed archive, lists one, or writes one member out.
//
//   arctool pack [--encode] [--literal] OUT.arc FILE...
//   arctool list [--encode] ARC
//   arctool cat [--encode] ARC NAME
//
// A member is named after its file's base name. With --encode members are LZSS streams
// from a greedy matcher, or of literals only with --literal (which implies --encode).
// list prints each member's name as the game's index holds it, a tab and its size as
// the game sees it. cat reads the member through the game's own archive reader. Names
// on the command line and in the output are UTF-8; the archive holds them in Shift-JIS.
// Bad input ends with status 1 and one line on standard error.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/archive_file.h"
#include "core/exceptions.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "tools/arctool/arc_writer.h"
#include "tools/tool_main.h"

namespace {

const char kUsage[] =
    "usage: arctool pack [--encode] [--literal] OUT.arc FILE... | list [--encode] ARC | cat [--encode] ARC NAME";

using tool_support::Failure;

[[noreturn]] void Fail(const std::string& file, const std::string& what) { throw Failure{file + ": " + what}; }

struct Options {
    bool encode = false;
    bool literal = false;
    std::vector<std::string> operands;
};

Options ParseOptions(int argc, char** argv, bool packOptions) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--encode") {
            o.encode = true;
        } else if (packOptions && a == "--literal") {
            o.literal = o.encode = true;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            throw Failure{"unknown option " + a + " (" + kUsage + ")"};
        } else {
            o.operands.push_back(a);
        }
    }
    return o;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The archive reader's messages are a Shift-JIS line and the file it concerns; one
// line of UTF-8 here, without repeating the archive's own name.
std::string ArchiveMessage(const std::string& text, const std::string& windowsArchive) {
    std::string message = text;
    size_t newline = message.rfind('\n');
    if (newline != std::string::npos && message.substr(newline + 1) == windowsArchive) message.erase(newline);
    std::string utf8 = plat::SjisToUtf8(message);
    std::string line;
    for (char c : utf8) {
        if (c == '\n')
            line += ": ";
        else if (c != '\r')
            line += c;
    }
    return line;
}

void OpenArchive(CArchiveFile& archive, const std::string& path, bool encode) {
    std::string windows = plat::WindowsPath(path);
    try {
        archive.OpenArchive(windows, encode, true);
    } catch (const CExecException& e) {
        Fail(path, ArchiveMessage(e.GetText(), windows));
    } catch (const CString& text) {
        Fail(path, ArchiveMessage(text, windows));
    }
}

int Pack(const Options& o) {
    if (o.operands.empty()) throw Failure{std::string("pack needs an output archive (") + kUsage + ")"};
    const std::string& out = o.operands[0];
    std::vector<arctool::Member> members;
    std::set<std::string> names;
    for (size_t i = 1; i < o.operands.size(); ++i) {
        const std::string& file = o.operands[i];
        arctool::Member m;
        int error = 0;
        if (!plat::ReadWholeFile(file, m.data, &error)) Fail(file, "cannot read: " + plat::ErrorText(error));
        bool ok = true;
        m.name = plat::Utf8ToSjis(BaseName(file), &ok);
        if (!ok) Fail(file, "the name has characters that Shift-JIS lacks");
        if (m.name.empty()) Fail(file, "no file name to use as the member name");
        if (m.name.size() > 255) Fail(file, "the member name is longer than 255 bytes");
        if (!names.insert(m.name).second) Fail(file, "a member named " + BaseName(file) + " is already in the archive");
        members.push_back(std::move(m));
    }
    arctool::Packing packing = o.literal ? arctool::Packing::LzssLiteral
                               : o.encode ? arctool::Packing::Lzss
                                          : arctool::Packing::Raw;
    std::vector<uint8_t> archive;
    std::string error;
    if (!arctool::BuildArchive(members, packing, archive, &error)) Fail(out, error);
    int writeError = 0;
    if (!plat::WriteWholeFile(out, archive.data(), archive.size(), &writeError))
        Fail(out, "cannot write: " + plat::ErrorText(writeError));
    return 0;
}

int List(const Options& o) {
    if (o.operands.size() != 1) throw Failure{std::string("list needs one archive (") + kUsage + ")"};
    CArchiveFile archive;
    OpenArchive(archive, o.operands[0], o.encode);
    std::string listing;
    for (const auto& [name, entry] : archive.GetEntries())
        listing += plat::SjisToUtf8(name) + "\t" + std::to_string(archive.GetMemberSize(entry)) + "\n";
    tool_support::WriteStandardOutput(listing.data(), listing.size());
    return 0;
}

int Cat(const Options& o) {
    if (o.operands.size() != 2) throw Failure{std::string("cat needs an archive and a member name (") + kUsage + ")"};
    const std::string& path = o.operands[0];
    CArchiveFile archive;
    OpenArchive(archive, path, o.encode);
    std::string name = plat::Utf8ToSjis(o.operands[1]);
    const ArchiveIndex& entries = archive.GetEntries();
    auto it = entries.find(name);
    if (it == entries.end()) Fail(path, "no member named " + o.operands[1]);
    // Through the reader itself rather than OpenFile, so that a loose file of the same
    // name in the current folder cannot stand in for the member.
    uint32_t size = archive.GetMemberSize(it->second);
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
    if (!bytes) Fail(path, "no memory for member " + o.operands[1]);
    try {
        archive.ReadMember(it->second, bytes.get(), size);
    } catch (const CString& text) {
        Fail(path, ArchiveMessage(text, plat::WindowsPath(path)));
    }
    tool_support::WriteStandardOutput(bytes.get(), size);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tool_support::RunCommand("arctool", kUsage, argc, argv,
                                    {{"pack", [](int c, char** v) { return Pack(ParseOptions(c, v, true)); }},
                                     {"list", [](int c, char** v) { return List(ParseOptions(c, v, false)); }},
                                     {"cat", [](int c, char** v) { return Cat(ParseOptions(c, v, false)); }}});
}
