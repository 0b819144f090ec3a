#include "render/multiply_table.h"

namespace {

// Row a grows by a per column, so every entry is a running sum divided once.
constexpr MULTIPLY_TABLE BuildMultiplyTable() {
    MULTIPLY_TABLE table{};
    for (unsigned a = 0; a < 256; ++a) {
        unsigned sum = 0;
        for (unsigned b = 0; b < 256; ++b) {
            table[a][b] = static_cast<uint8_t>(sum / 255);
            sum += a;
        }
    }
    return table;
}

}  // namespace

constinit const MULTIPLY_TABLE MultiplyTable = BuildMultiplyTable();
