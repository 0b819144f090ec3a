// The program's string table: texts by resource id, as Shift-JIS bytes.
#pragma once

#include <string>

namespace res {

// False when the table has no entry of that id.
bool FindString(unsigned id, std::string* sjisText);

}  // namespace res
