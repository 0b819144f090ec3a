#include "res/string_table.h"

#include <map>
#include <mutex>


namespace res {
namespace {

// The compiler stores these literals in Shift-JIS, as the game's code expects them.
struct Entry {
    unsigned id;
    const char* text;
};
const Entry kEntries[] = {
    {101, "ヴェスレーン"},                           // game title: window caption and message boxes
    {103, "https://example.org/vessrane/"},          // the maker's page, linked from the version box
    {106, "savedata"},                               // save-folder name, also the stem of the settings files
    {109, "man_01.html"},                            // the manual page in the folder "manual"
    {110, "__T_O_R_B_E_L_I__"},                      // name of the single-instance lock
};

const std::map<unsigned, std::string>& Table() {
    static std::map<unsigned, std::string> table;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Entry& e : kEntries) table[e.id] = e.text;
    });
    return table;
}

}  // namespace

bool FindString(unsigned id, std::string* sjisText) {
    auto it = Table().find(id);
    if (it == Table().end()) return false;
    *sjisText = it->second;
    return true;
}

}  // namespace res
