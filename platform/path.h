// The game names files in Windows form: Shift-JIS bytes, backslash separators, case
// ignored. These helpers turn such names into native Linux paths and back.
#pragma once

#include <string>

namespace plat {

// Converts a Windows-form Shift-JIS path to a native UTF-8 path. The bytes are decoded
// first and the separators turned afterwards, so a second byte 0x5C of a double-byte
// character is never taken for a separator. A drive prefix ("C:") is dropped. When the
// path does not exist as written, each component is looked up without regard to ASCII
// case, as Windows would; components that match nothing are kept as written.
std::string NativePath(const std::string& windowsPath);

// Converts a native UTF-8 path into Windows form (Shift-JIS, backslashes).
// ok (when given) is false when some character has no Shift-JIS form.
std::string WindowsPath(const std::string& nativePath, bool* ok = nullptr);

// The running program's own file, as a native path ("" when it cannot be found).
std::string ProgramFile();

// A file name that comes from game data is acceptable only when it is relative and stays
// inside the folder it is looked up in: no absolute path, no drive, no "..", no wildcard.
bool IsSafeRelativeName(const std::string& windowsName);

}  // namespace plat
