/*
 * Compares the shared multiply table and MulDiv255 with a * b / 255 for all 65536 pairs of bytes.
 * Mismatches are counted and checked once, which keeps a broken table from flooding the output.
 */
#include <gtest/gtest.h>

#include "render/dib.h"
#include "render/multiply_table.h"

TEST(MultiplyTable, IsTheFlooredProductAndTheDivisionFreeFormAgrees) {
    CDIB layer;
    const MULTIPLY_TABLE& table = layer.GetMultiplyTable();
    EXPECT_EQ(&table, &MultiplyTable);
    int wrong = 0;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            const unsigned product = a * b / 255;
            if (table[a][b] != product || MulDiv255(a, b) != product) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(table[255][77], 77);
    EXPECT_EQ(table[0][200], 0);
    EXPECT_EQ(table[128][255], 128);
    // 64516 / 255 is just above 253.
    EXPECT_EQ(table[254][254], 253);
    // The sepia rows of white.
    EXPECT_EQ(table[145][254], 144);
    EXPECT_EQ(table[200][254], 199);
    EXPECT_EQ(table[240][254], 239);
}
