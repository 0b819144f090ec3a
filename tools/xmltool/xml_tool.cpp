#include "tools/xmltool/xml_tool.h"

#include "core/xml_document.h"
#include "platform/path.h"
#include "platform/sjis.h"

namespace xmltool {
namespace {

const char* const kUsage =
    "usage: xmltool get FILE PATH [DEFAULT]\n"
    "       xmltool check FILE\n";

// Why the document did not load, in UTF-8 for the terminal.
std::string LoadFailure(const std::string& file, const CXMLDocument& doc) {
    if (!doc.GetLoadMessage().empty())
        return file + "(" + std::to_string(doc.GetLoadLine()) + "): " + plat::SjisToUtf8(doc.GetLoadMessage()) + "\n";
    return "xmltool: cannot read " + file + "\n";
}

}  // namespace

int Run(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.size() >= 3 && args.size() <= 4 && args[0] == "get") {
        CXMLDocument doc(plat::WindowsPath(args[1]));
        // A file that is missing or does not parse reads as the program reads it:
        // every path gives its default. Say so, but answer the value all the same.
        if (!doc.Load()) err += LoadFailure(args[1], doc);
        out += doc.GetString(args[2], args.size() == 4 ? args[3] : std::string()) + "\n";
        return 0;
    }
    if (args.size() == 2 && args[0] == "check") {
        CXMLDocument doc(plat::WindowsPath(args[1]));
        if (doc.Load()) return 0;
        err += LoadFailure(args[1], doc);
        return 1;
    }
    err += kUsage;
    return 2;
}

}  // namespace xmltool
