// The program's string table: texts by resource id, as Shift-JIS bytes.
#pragma once

#include <string>

namespace res {

// False when the table has no entry of that id.
bool FindString(unsigned id, std::string* sjisText);

// Some entries are secrets of the deployment and are never built into the program:
// their text comes from a setting at run time (entry 111, the update service's access
// code). Supplies (or, with an empty text, withdraws) such an entry; false for any
// other id, whose text is fixed.
bool SupplyString(unsigned id, const std::string& sjisText);

}  // namespace res
