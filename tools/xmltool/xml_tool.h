// xmltool reads a settings file exactly as the program reads it.
//
//   xmltool get FILE PATH [DEFAULT]   prints the value at PATH (or DEFAULT, by default
//                                     empty) as the program would get it, then a line
//                                     break; bytes are printed as stored (Shift-JIS)
//   xmltool check FILE                exit 0 when the program accepts the file, else 1
//                                     with the reason and line on standard error
//
// PATH and DEFAULT are taken byte for byte, as the program's keys are.
#pragma once

#include <string>
#include <vector>

namespace xmltool {

// Runs the tool on its arguments (without the program name); answers the exit code
// (0 success, 1 a file that fails, 2 wrong usage) and fills standard output and error.
int Run(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace xmltool
