// The gallery's static tables of event pictures and the table the screens walk.
//
// CGGroups: one row per gallery cell (80), each the id of its first variation, how many
// variations it has and its thumbnail sheet, ended by {-1, 1, ""}. The groups cover the
// ids 0-646 in order, without gaps. CGCombinations: one row per event picture (647), its
// id (the row's index), its base picture and up to seven overlays (null past the last),
// ended by a row with id -1. The variations of a group are the rows first ... first +
// count - 1. Both are compiled from script/cg_table.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CG_GROUP {
    int32_t first;
    int32_t count;
    const char* thumbnail;
};

struct CG_COMBINATION {
    int32_t id;
    const char* names[8];  // base, then overlays; null where none
};

extern const CG_GROUP CGGroups[];
extern const CG_COMBINATION CGCombinations[];

struct CG_TABLE_ENTRY {
    int32_t first = -1;
    int32_t count = 1;
    std::string thumbnail;
    const CG_COMBINATION* combination = nullptr;  // the row whose id is first; null for none
};

// One entry per group row in order, the end row included (its combination is null).
std::vector<CG_TABLE_ENTRY> BuildCGTable();
// The program's table, built on first use.
const std::vector<CG_TABLE_ENTRY>& GetCGTable();
// The number of groups (the table less its end row).
int CGGroupCount();
// The combination row with the id, or null outside the table.
const CG_COMBINATION* FindCGCombination(int32_t id);
