// xmltool: see xml_tool.h.
#include <cstdio>

#include "tools/xmltool/xml_tool.h"

// Passes the arguments after the program's name to Run, then writes both texts it filled and
// returns its code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    int code = xmltool::Run(args, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return code;
}
