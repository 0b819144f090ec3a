/*
 * Asks fontconfig for fonts that cover Japanese, in two ways: the best match, which may be a
 * different family from the one named, and a strict search that accepts only an installed font of
 * that family. Both build the same base pattern and hold one lock for the whole query. The lock is
 * not recursive, so neither may call the other while holding it.
 */
#include "platform/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <mutex>

namespace plat {
namespace {

// fontconfig's configuration is shared by the whole process.
std::mutex g_FontconfigLock;

// The pointer is valid only while the string lives and is unchanged.
const FcChar8* Fc(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// A pattern for the family with Japanese in its language set.
FcPattern* JapanesePattern(const std::string& utf8Family) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    // With no family the pattern asks for the language alone, leaving the choice of face to
    // fontconfig.
    if (!utf8Family.empty()) FcPatternAddString(pattern, FC_FAMILY, Fc(utf8Family));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern keeps its own copy of the set, so this one is released here.
    FcLangSetDestroy(langs);
    return pattern;
}

// Family names compare as fontconfig compares them: without blanks, ASCII case folded.
std::string FamilyKey(const char* name) {
    std::string key;
    for (const char* p = name; *p; ++p)
        if (*p != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return key;
}

}  // namespace

FontMatch MatchJapaneseFont(const std::string& utf8Family, bool bold) {
    std::lock_guard<std::mutex> guard(g_FontconfigLock);
    FontMatch found;
    if (!FcInit()) return found;
    FcPattern* pattern = JapanesePattern(utf8Family);
    if (!pattern) return found;
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Both substitutions must come before the match: the first applies the user's configuration
    // rules, such as family aliases, and the second fills in properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
            // The path belongs to `match`, so it is copied before the pattern is destroyed.
            found.file = reinterpret_cast<const char*>(path);
            int index = 0;
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

std::string FindFontFile(const std::string& utf8Family) { return MatchJapaneseFont(utf8Family, false).file; }

std::string FindInstalledJapaneseFamily(const std::string& utf8Family) {
    if (utf8Family.empty()) return "";
    std::lock_guard<std::mutex> guard(g_FontconfigLock);
    if (!FcInit()) return "";
    FcPattern* pattern = JapanesePattern(utf8Family);
    if (!pattern) return "";
    // Listing returns only fonts that satisfy the pattern, without the substitutes that matching
    // offers. The object set limits each result to its family names.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    std::string family;
    const std::string wanted = FamilyKey(utf8Family.c_str());
    // A font may carry several family names (a Latin and a Japanese one): answer the
    // one that was asked for, as the font spells it.
    for (int i = 0; fonts && i < fonts->nfont && family.empty(); ++i) {
        FcChar8* name = nullptr;
        // Walks the font's names by number until fontconfig has no more. Asking for "ms gothic"
        // gives the key "msgothic", which a font's "MS Gothic" also gives, and the answer is "MS
        // Gothic".
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            if (FamilyKey(reinterpret_cast<const char*>(name)) == wanted) {
                family = reinterpret_cast<const char*>(name);
                break;
            }
        }
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return family;
}

}  // namespace plat
