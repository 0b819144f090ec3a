// The event-picture table and the registry that records what the story has shown.
#include <gtest/gtest.h>

#include <cstring>

#include "script/cg_registry.h"
#include "script/cg_table.h"
#include "script/flag_set.h"

namespace {

// The flags are declared before the registry that points at them, so they are constructed first
// and destroyed last.
struct RegistryTest : ::testing::Test {
    void SetUp() override {
        // 4000 bytes reach past the last seen bit, which for id 646 lies in byte 3300 + 80 = 3380.
        flags.byteFlags.assign(4000, 0);
        flags.valueFlags.assign(256, SCRIPT_VALUE{});
    }
    FLAG_SET flags;
    CCGRegistry registry{&flags};
};

}  // namespace

TEST(CGTable, TellingRowsAndCoverage) {
    const auto& table = GetCGTable();
    ASSERT_EQ(table.size(), 81u);
    EXPECT_EQ(table[0].first, 0);
    EXPECT_EQ(table[0].count, 5);
    EXPECT_EQ(table[0].thumbnail, "cg_ev07_01a.akb");
    EXPECT_EQ(table[1].first, 5);
    EXPECT_EQ(table[1].count, 6);
    EXPECT_EQ(table[2].first, 11);
    EXPECT_EQ(table[2].count, 34);
    EXPECT_EQ(table[79].first, 631);
    EXPECT_EQ(table[79].count, 16);
    EXPECT_EQ(table[79].thumbnail, "cg_ev58_02.akb");
    // The last of the 81 rows is an end marker without a combination, so the walk below stops at
    // row 80.
    EXPECT_EQ(table[80].first, -1);
    EXPECT_EQ(table[80].combination, nullptr);
    // Each group must start where the one before ended (0, 5, 11, 45 and so on), which leaves no
    // gap or overlap; the last gives 631 + 16 = 647.
    int next = 0;
    for (int g = 0; g < 80; ++g) {
        EXPECT_EQ(table[g].first, next) << g;
        ASSERT_NE(table[g].combination, nullptr);
        EXPECT_EQ(table[g].combination->id, next);
        next += table[g].count;
    }
    EXPECT_EQ(next, 647);
    // A combination lists its base picture first, then its overlays, and a null name ends the
    // list.
    EXPECT_STREQ(CGCombinations[0].names[0], "ev07_01a.akb");
    EXPECT_EQ(CGCombinations[0].names[1], nullptr);
    EXPECT_STREQ(CGCombinations[2].names[0], "ev07_01.akb");
    EXPECT_STREQ(CGCombinations[2].names[1], "ev07_01_h01.akb");
    EXPECT_STREQ(CGCombinations[3].names[0], "ev07_01.akb");
    EXPECT_EQ(CGCombinations[3].names[1], nullptr);
    EXPECT_STREQ(CGCombinations[645].names[1], "ev58_01_h02.akb");
    EXPECT_STREQ(CGCombinations[645].names[2], "ev58_01_h10.akb");
    EXPECT_EQ(CGCombinations[647].id, -1);
}

TEST_F(RegistryTest, SeenBitIsBitIdMod8OfFlag3300PlusIdOver8) {
    registry.SetSeen(646);
    EXPECT_EQ(flags.byteFlags[3300 + 80], 1u << 6);
    EXPECT_EQ(flags.byteFlags[3001], 1);
    EXPECT_EQ(flags.byteFlags[3002], 1);
    EXPECT_TRUE(IsCGSeen(&flags, 646));
    // Id 645 is bit 5 of the same byte, so this shows that the neighbouring bits stay clear.
    EXPECT_FALSE(IsCGSeen(&flags, 645));
}

TEST_F(RegistryTest, ExactBaseAndOverlaysInAnySlotRegister) {
    registry.SetBasePicture("ev07_01.akb");
    // The table has this overlay first and in lower case; neither the slot nor an all-capitals
    // name hinders the match.
    registry.SetLayerName("EV07_01_H01.AKB", 3);
    registry.Register();
    EXPECT_TRUE(IsCGSeen(&flags, 2));
    EXPECT_FALSE(IsCGSeen(&flags, 3));
    registry.SetBasePicture("ev07_01.akb");  // clears the overlays
    registry.Register();
    EXPECT_TRUE(IsCGSeen(&flags, 3));
    // Two overlays in reverse slots, with gaps between.
    registry.SetBasePicture("EV58_01.akb");
    registry.SetLayerName("ev58_01_h02.akb", 2);
    registry.SetLayerName("ev58_01_h10.akb", 6);
    // Slot 7 is not taken: a third overlay would keep 645 from matching.
    registry.SetLayerName("ignored.akb", 7);
    registry.Register();
    EXPECT_TRUE(IsCGSeen(&flags, 645));
    // An overlay too many matches nothing.
    registry.SetBasePicture("ev07_01.akb");
    registry.SetLayerName("ev07_01_h01.akb", 0);
    registry.SetLayerName("ev07_01_h02.akb", 1);
    // Earlier steps have already set bits, so the flags are compared with a copy instead of with
    // zero.
    const auto before = flags.byteFlags;
    registry.Register();
    EXPECT_EQ(flags.byteFlags, before);
}

TEST_F(RegistryTest, MixedCaseOrLockedRecordsNothing) {
    // Names wholly in lower or upper case are accepted elsewhere; a mixed "ev" prefix or another
    // prefix leaves the base empty.
    for (const char* name : {"Ev07_01.akb", "eV07_01.akb", "bg_sample.akb", ""}) {
        registry.SetBasePicture(name);
        EXPECT_EQ(registry.GetBaseName(), "") << name;
        registry.Register();
    }
    EXPECT_EQ(flags.byteFlags[3002], 0);
    flags.valueFlags[kSaveLockValueFlag] = SCRIPT_VALUE{0, 1, {}};
    // Unlocked, this same base alone records id 3.
    registry.SetBasePicture("ev07_01.akb");
    registry.Register();
    const std::vector<uint8_t> clean(4000, 0);
    EXPECT_EQ(flags.byteFlags, clean);
}

TEST_F(RegistryTest, PercentOfSeenVariations) {
    EXPECT_EQ(CGPercent(&flags), 0);
    // One of 647 is about 0.15 percent, yet it shows as 1, so 0 means nothing seen.
    MarkCGSeen(&flags, 300);
    EXPECT_EQ(CGPercent(&flags), 1);
    for (int id = 0; id < 647; ++id) MarkCGSeen(&flags, id);
    EXPECT_EQ(CGPercent(&flags), 100);
    flags.byteFlags[3300] &= ~1u;  // id 0 unseen again: 646 of 647
    // 64600 / 647 is about 99.8 and is cut to 99, so 100 needs every id.
    EXPECT_EQ(CGPercent(&flags), 99);
}
