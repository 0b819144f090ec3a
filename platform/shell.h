// Opening documents and addresses with the desktop's handler, and starting programs.
// Nothing goes through a shell, so no name can change what the command does.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Opens a native file path or an address with xdg-open; false when it cannot be started.
bool OpenWithDesktop(const std::string& utf8Target);

// Starts a program (native path) with arguments in the given folder; false on failure.
bool StartProgram(const std::string& nativeProgram, const std::vector<std::string>& arguments,
                  const std::string& nativeWorkingDir);

}  // namespace plat
