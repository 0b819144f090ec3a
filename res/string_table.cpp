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

// Entries whose text comes from the settings (see SupplyString).
constexpr unsigned kSuppliedIds[] = {111};  // the update service's access code

std::mutex g_SuppliedLock;
std::map<unsigned, std::string>& Supplied() {
    static std::map<unsigned, std::string> supplied;
    return supplied;
}

}  // namespace

bool FindString(unsigned id, std::string* sjisText) {
    {
        std::lock_guard<std::mutex> lock(g_SuppliedLock);
        auto supplied = Supplied().find(id);
        if (supplied != Supplied().end()) {
            *sjisText = supplied->second;
            return true;
        }
    }
    auto it = Table().find(id);
    if (it == Table().end()) return false;
    *sjisText = it->second;
    return true;
}

bool SupplyString(unsigned id, const std::string& sjisText) {
    bool known = false;
    for (unsigned supplied : kSuppliedIds) known = known || supplied == id;
    if (!known) return false;
    std::lock_guard<std::mutex> lock(g_SuppliedLock);
    if (sjisText.empty())
        Supplied().erase(id);
    else
        Supplied()[id] = sjisText;
    return true;
}

}  // namespace res
