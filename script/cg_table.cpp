/*
 * Joins the static group and combination rows into one table on first use and looks combinations
 * up by id. The loops stop at the rows marked -1, so both arrays must end with one.
 */
#include "script/cg_table.h"

std::vector<CG_TABLE_ENTRY> BuildCGTable() {
    std::vector<CG_TABLE_ENTRY> table;
    auto rowOf = [](int32_t id) -> const CG_COMBINATION* {
        for (const CG_COMBINATION* row = CGCombinations; row->id != -1; ++row)
            if (row->id == id) return row;
        return nullptr;
    };
    const CG_GROUP* group = CGGroups;
    for (; group->first != -1; ++group) table.push_back({group->first, group->count, group->thumbnail, rowOf(group->first)});
    table.push_back({group->first, group->count, group->thumbnail, nullptr});
    return table;
}

const std::vector<CG_TABLE_ENTRY>& GetCGTable() {
    static const std::vector<CG_TABLE_ENTRY> table = BuildCGTable();
    return table;
}

int CGGroupCount() { return static_cast<int>(GetCGTable().size()) - 1; }

const CG_COMBINATION* FindCGCombination(int32_t id) {
    // Counted once, on the first call; the end row is not included, so its id is not found.
    static const int32_t rows = [] {
        int32_t n = 0;
        while (CGCombinations[n].id != -1) ++n;
        return n;
    }();
    // The rows' ids are their indexes.
    return id >= 0 && id < rows ? &CGCombinations[id] : nullptr;
}
