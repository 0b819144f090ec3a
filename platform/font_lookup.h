// Finds fonts through fontconfig.
#pragma once

#include <string>

namespace plat {

// A font file that fontconfig chose: the file and the face's index in it.
struct FontMatch {
    std::string file;
    int index = 0;
};

// The font that fontconfig matches for the family (UTF-8), asking for Japanese coverage
// so that a face the system lacks falls back to a Japanese one. An empty file when
// fontconfig finds nothing.
FontMatch MatchJapaneseFont(const std::string& utf8Family, bool bold);

// The file alone, at the regular weight.
std::string FindFontFile(const std::string& utf8Family);

// The family name (UTF-8) of an installed font with Japanese coverage whose family is
// the given one, as that font spells it; "" when no installed font has that family.
std::string FindInstalledJapaneseFamily(const std::string& utf8Family);

}  // namespace plat
