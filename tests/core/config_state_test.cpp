/*
 * Tests CONFIG_STATE, a snapshot of the settings that a page edits apart from the store. Load
 * fills it from the application's store, Store writes it back, and the two resets change only the
 * snapshot. Volumes are fractions in the snapshot and whole percents in the store, so the round
 * trip depends on rounding. Several tests compare snapshots as raw words, which also catches a
 * change in a cell that no expectation names.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/config_accessors.h"
#include "core/config_state.h"
#include "core/xml_document.h"
#include "tests/core/config_fixture.h"

using ConfigStateTest = ConfigFixture;

namespace {

// The cells as raw 32-bit words, to compare snapshots cell by cell.
std::vector<uint32_t> Cells(const CONFIG_STATE& s) {
    // The copy takes sizeof s bytes, so kCellCount has to equal the struct's size in 32-bit words;
    // a larger struct would overrun the vector.
    std::vector<uint32_t> cells(CONFIG_STATE::kCellCount);
    std::memcpy(cells.data(), &s, sizeof s);
    return cells;
}

}  // namespace

TEST_F(ConfigStateTest, LoadGivesTheDefaultsOfAnEmptyStore) {
    Start();
    CONFIG_STATE s;
    s.Load();
    EXPECT_EQ(s.MesWndRed, 0.0f);
    EXPECT_EQ(s.MesWndAlpha, 0.5f);
    EXPECT_EQ(s.MesWndIsMove, 1);
    EXPECT_EQ(s.MesSpeed, 0.5f);
    EXPECT_EQ(s.OneMesSpeed, 1.0f);
    EXPECT_EQ(s.KutoutenWait, 1);
    EXPECT_EQ(s.MusicVolume, 0.75f);
    EXPECT_EQ(s.EffectVolume, 0.9f);
    EXPECT_EQ(s.CharVoiceVolume[2], 0.88f);
    EXPECT_EQ(s.CharVoiceVolume[5], 1.0f);
    EXPECT_EQ(s.CharVoiceEnable[4], 1);
    EXPECT_EQ(s.VoiceClickEnd, 0);
    EXPECT_EQ(s.MoviePlay, 1);
    EXPECT_EQ(s.BackLogMode, 100);
    for (int32_t enable : s.DialogEnable) EXPECT_EQ(enable, 1);
}

TEST_F(ConfigStateTest, SwitchKindsReadAsTheyAreDefined) {
    StartWith({{"/Config/AutoSave/Enable", 5}, {"/Config/MesWnd/IsMove", 2}, {"/Config/OneMes", 5},
               {"/Config/AutoRead", 1}, {"/Config/System", 4}, {"/Config/DisplayEffect/Speed", 7}});
    CONFIG_STATE s;
    s.Load();
    EXPECT_EQ(s.AutoSave, 1);     // on when not 0
    EXPECT_EQ(s.MesWndIsMove, 0); // 1 only when the value is 1
    EXPECT_EQ(s.OneMes, 0);
    EXPECT_EQ(s.AutoRead, 1);
    EXPECT_EQ(s.SystemSetting, 4);  // as stored
    EXPECT_EQ(s.DisplayEffectSpeed, 7);
}

TEST_F(ConfigStateTest, StoreThenLoadRoundTrip) {
    Start();
    CONFIG_STATE s;
    s.Load();
    s.MesWndRed = 0.53f;
    s.MesWndBlue = 0.59f;
    s.MusicVolume = 0.0f;
    s.MovieVSync = 1;
    s.VoiceClickEnd = 1;
    s.CharVoiceEnable[3] = 0;
    s.CharVoiceVolume[1] = 0.29f;
    s.DialogEnable[8] = 0;
    s.SceneSkip = 1;
    s.BackLogMode = 3;
    // These cells get the same filler in both snapshots, so they cannot decide the comparison
    // below.
    s.Unused[0] = s.Unused[1] = s.Unused[2] = 0x7777;
    s.Store();

    CXMLDocument* store = App().GetConfigStore();
    EXPECT_EQ(store->GetInt("/Config/MesWnd/Red", -1), 53);
    EXPECT_EQ(store->GetInt("/Config/Voice/CickEnd", -1), 1);  // the key stored files hold
    EXPECT_EQ(store->GetInt("/Config/Movie/VSync", -1), 1);
    EXPECT_EQ(store->GetInt("/Config/CharVoice/01/Volume", -1), 29);
    EXPECT_EQ(store->GetInt("/Config/Dialog/08/Enable", -1), 0);

    CONFIG_STATE back;
    back.Load();
    back.Unused[0] = back.Unused[1] = back.Unused[2] = 0x7777;
    // Floats are compared bit by bit: 0.59f is stored as 59 and must load as the very same float.
    EXPECT_EQ(Cells(back), Cells(s));

    // A page that loads and stores without a change never moves a setting.
    for (int percent = 0; percent <= 100; ++percent) {
        // Tries each whole percent, because some fractions fall just short as floats: 53 loads as
        // slightly less than 0.53, and a Store that cut instead of rounding would write 52.
        store->SetInt("/Config/Music/Volume", percent);
        CONFIG_STATE page;
        page.Load();
        page.Store();
        EXPECT_EQ(store->GetInt("/Config/Music/Volume", -1), percent);
    }
}

TEST_F(ConfigStateTest, ResetsTouchOnlyTheirCellsAndWriteNothing) {
    Start();
    CONFIG_STATE s;
    std::memset(static_cast<void*>(&s), 0x5A, sizeof s);  // every cell a value no reset gives
    const std::vector<uint32_t> before = Cells(s);
    const std::string storeBefore = App().GetConfigStore()->BuildText();

    s.ResetGeneral();
    std::vector<uint32_t> general = Cells(s);
    CONFIG_STATE expected;
    // The expected snapshot starts from the same filler, so a cell that a reset changes without
    // being listed below makes the comparison fail.
    std::memcpy(static_cast<void*>(&expected), before.data(), sizeof expected);
    expected.MesWndRed = expected.MesWndGreen = expected.MesWndBlue = 0.0f;
    expected.MesWndAlpha = 0.5f;
    expected.AutoContinue = expected.SkipContinue = expected.AutoSave = expected.MesHelp = 1;
    expected.MesWndIsMove = expected.MoveMovie = expected.ShowSpeedEnable = 1;
    expected.MesSpeed = 0.5f;
    expected.OneMes = 0;
    expected.OneMesSpeed = 1.0f;
    expected.AutoRead = 0;
    expected.AutoMesSpeed = 0.5f;
    expected.AutoVoiceWait = expected.SceneSkip = 0;
    expected.DisplayEffectSpeed = expected.MovieVSync = expected.SystemSetting = 0;
    for (int32_t& e : expected.DialogEnable) e = 1;
    EXPECT_EQ(general, Cells(expected));

    // Runs on the snapshot ResetGeneral has already changed, with the expectations carried over,
    // so it also shows that the general cells are left alone.
    s.ResetSound();
    expected.SoundEnable = expected.MusicEnable = expected.EffectEnable = expected.VoiceEnable = expected.HEffectEnable = 1;
    expected.MasterVolume = 1.0f;
    expected.MusicVolume = 0.75f;
    expected.EffectVolume = 0.9f;
    expected.VoiceVolume = 1.0f;
    expected.HEffectVolume = 0.9f;
    // Default volumes in character order: index 2 is 0.88, the 88 percent an empty store gives.
    const float volumes[] = {0.85f, 0.85f, 0.88f, 0.85f, 0.88f, 1.0f};
    for (int c = 0; c < 6; ++c) {
        expected.CharVoiceEnable[c] = 1;
        expected.CharVoiceVolume[c] = volumes[c];
    }
    expected.VoiceClickEnd = 0;
    EXPECT_EQ(Cells(s), Cells(expected));
    // Cells that neither reset owns keep their values.
    EXPECT_EQ(Cells(s)[14], before[14]);
    // Indexes count 32-bit words, so 43 is byte offset 172. A field inserted before it would shift
    // which cell this checks.
    EXPECT_EQ(Cells(s)[43], before[43]);
    EXPECT_EQ(Cells(s)[46], before[46]);
    EXPECT_EQ(Cells(s)[49], before[49]);

    // The store's whole text is compared, so a reset that wrote even one setting would show.
    EXPECT_EQ(App().GetConfigStore()->BuildText(), storeBefore);
}
