// Finds font files through fontconfig.
#pragma once

#include <string>

namespace plat {

// The file of the font that fontconfig matches for the family (UTF-8), asking for
// Japanese coverage so that a face the system lacks falls back to a Japanese one.
// "" when fontconfig finds nothing.
std::string FindFontFile(const std::string& utf8Family);

}  // namespace plat
