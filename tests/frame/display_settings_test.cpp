// The values and rules of the display-settings pages, without their drawing: what the
// full-screen page writes on OK, Cancel, Test and the defaults, the window-size
// arithmetic, and the test's count-down.
#include <gtest/gtest.h>

#include "core/config_accessors.h"
#include "frame/display_countdown.h"
#include "frame/display_fullscreen_settings.h"
#include "frame/display_window_size_settings.h"
#include "tests/core/config_fixture.h"

namespace {

// Entry order matters: tests pick modes by index, and entry 1 is the 1600 × 900 that SetUp stores.
// The list is a plain member, so a test can shorten it before FillModeList reads it.
struct TableModes : IDisplayModeSource {
    std::vector<DisplayModeInfo> modes{{1280, 720, 32}, {1600, 900, 32}, {1920, 1080, 32}};
    std::vector<DisplayModeInfo> GetModes() override { return modes; }
    ScreenSize GetDesktopSize() override { return {1920, 1080}; }
    ScreenSize GetSettingsModeSize() override { return {1280, 720}; }
    bool CanChangeMode() override { return true; }
};

// Reads the configuration afresh rather than the edited values of the settings object, so a check
// on it proves what Write or Restore really stored.
FullScreenValues Stored() { return ReadFullScreenValues(); }

class FullScreenSettingsTest : public ConfigFixture {
protected:
    // Method 1 (the real full screen), draw mode 2 and 1600 × 900 are the "before" values that the
    // tests compare with.
    void SetUp() override {
        StartWith({{"/Screen/ChangeMode", 1}, {"/Screen/Full/DrawMode", 2}, {"/Screen/Full/Width", 1600}, {"/Screen/Full/Height", 900}});
    }
    TableModes modes;
};

}  // namespace

TEST_F(FullScreenSettingsTest, TheEditedModeStartsSelectedAndAChoiceWritesItsSize) {
    CFullScreenSettings settings;
    settings.Begin(true);
    EXPECT_EQ(settings.FillModeList(modes).select, 1);
    settings.Select(2);
    // Draw mode and size both move away from the stored 2 and 1600 × 900, so each can be checked
    // after Write and again after Restore.
    settings.SetDrawMode(4);
    EXPECT_EQ(settings.Write(), CFullScreenSettings::WriteResult::kChanged);
    FullScreenValues v = Stored();
    EXPECT_EQ(v.method, 1);
    EXPECT_EQ(v.drawMode, 4);
    EXPECT_EQ(v.size.width, 1920);
    EXPECT_EQ(v.size.height, 1080);
    // Cancel puts back all four values from before.
    settings.Restore();
    v = Stored();
    EXPECT_EQ(v.drawMode, 2);
    EXPECT_EQ(v.size.width, 1600);
    EXPECT_EQ(v.size.height, 900);
}

TEST_F(FullScreenSettingsTest, TheRealFullScreenNeedsAChosenModeAndWritesNothingWithout) {
    modes.modes = {{1280, 720, 32}};
    CFullScreenSettings settings;
    settings.Begin(true);
    settings.FillModeList(modes);  // 1600 × 900 is not offered: the settings mode is chosen
    settings.Select(-1);
    // Differs from the stored 2 on purpose: if Write stored the draw mode before noticing the
    // missing choice, the last check would read 0.
    settings.SetDrawMode(0);
    EXPECT_EQ(settings.Write(), CFullScreenSettings::WriteResult::kNoModeChosen);
    EXPECT_EQ(Stored().drawMode, 2);
}

TEST_F(FullScreenSettingsTest, UnchangedMeansSameMethodAndDrawModeAndForTheRealOneTheSameSize) {
    // Each row departs from the stored state in at most one respect. Select 0 means 1280 × 720
    // instead of 1600 × 900, so the size alone makes the second row a change; the last row changes
    // only the method.
    struct Case {
        int method, drawMode, select;
        CFullScreenSettings::WriteResult result;
        bool testShowsNothingNew;
    } cases[] = {
        {1, 2, 1, CFullScreenSettings::WriteResult::kUnchanged, true},
        {1, 2, 0, CFullScreenSettings::WriteResult::kChanged, false},
        {1, 3, 1, CFullScreenSettings::WriteResult::kChanged, false},
        {0, 2, -1, CFullScreenSettings::WriteResult::kChanged, false},
    };
    for (const Case& c : cases) {
        // Write may have stored the previous row's values, so each row starts again from the same
        // configuration.
        StartWith({{"/Screen/ChangeMode", 1}, {"/Screen/Full/DrawMode", 2}, {"/Screen/Full/Width", 1600}, {"/Screen/Full/Height", 900}});
        CFullScreenSettings settings;
        settings.Begin(true);
        settings.FillModeList(modes);
        settings.SetMethod(c.method);
        settings.SetDrawMode(c.drawMode);
        // The method 0 row has no mode to choose; its -1 is only a placeholder.
        if (c.method == 1) settings.Select(c.select);
        // The three numbers run together in a failure message: "131" is method 1, draw mode 3,
        // entry 1.
        EXPECT_EQ(settings.Write(), c.result) << c.method << c.drawMode << c.select;
        EXPECT_EQ(settings.TestShowsNothingNew(), c.testShowsNothingNew) << c.method << c.drawMode << c.select;
    }
    // The virtual full screen at its old draw mode is unchanged whatever the size.
    StartWith({{"/Screen/ChangeMode", 0}, {"/Screen/Full/DrawMode", 2}});
    CFullScreenSettings settings;
    settings.Begin(true);
    // No mode list was filled, yet the result is not kNoModeChosen: method 0 needs no chosen mode.
    EXPECT_EQ(settings.Write(), CFullScreenSettings::WriteResult::kUnchanged);
    EXPECT_FALSE(settings.TestShowsNothingNew());  // a virtual full screen is always tested
}

TEST_F(FullScreenSettingsTest, DefaultsAreTheVirtualFullScreenFittedAtThePictureSize) {
    CFullScreenSettings settings;
    settings.Begin(true);
    settings.FillModeList(modes);
    settings.SetDefaults();
    EXPECT_EQ(settings.Edited().method, 0);
    EXPECT_EQ(settings.Edited().drawMode, 1);
    EXPECT_TRUE(settings.List().items.empty());
    // The size is written at once; method and draw mode only with OK.
    EXPECT_EQ(GetFullScreenSize().width, 1280);
    EXPECT_EQ(GetFullScreenSize().height, 720);
    // Still the 1 from SetUp although Edited() already says 0, because Write was not called.
    EXPECT_EQ(GetConfigInt("/Screen/ChangeMode", -1), 1);
}

TEST_F(FullScreenSettingsTest, WhereTheRealFullScreenIsNotOfferedTheVirtualOneIsEdited) {
    CFullScreenSettings settings;
    settings.Begin(false);
    EXPECT_EQ(settings.Edited().method, 0);
    // The stored method stays visible as the initial one, so forcing the edited method to 0 does
    // not hide what the configuration held.
    EXPECT_EQ(settings.Initial().method, 1);
}

TEST_F(FullScreenSettingsTest, TheAppliedMessageListsTheChoice) {
    CFullScreenSettings settings;
    settings.Begin(true);
    settings.FillModeList(modes);
    settings.Select(2);
    std::string text = settings.AppliedMessage();
    std::string size = "1920 × 1080 32 Bit";
    // The text for draw mode 2, which comes from SetUp; the test never sets it.
    std::string drawMode = "縦横比を保って横幅に合わせる";
    EXPECT_NE(text.find(size), std::string::npos);
    EXPECT_NE(text.find(drawMode), std::string::npos);
    // Entry 2 was chosen before, but under the virtual full screen the message must leave the
    // mode's size out.
    settings.SetMethod(0);
    EXPECT_EQ(settings.AppliedMessage().find(size), std::string::npos);
}

TEST_F(ConfigFixture, WindowSizeFollowsTheFactorWithThePicturesAspect) {
    StartWith({{"/Screen/Window/Width", 1000}, {"/Screen/Window/Height", 562}});
    CWindowSizeSettings settings;
    settings.Begin();
    EXPECT_EQ(settings.Position(), 78);  // 1000 / 1280 × 100, truncated
    // The 0.77 row pins the rounding: 1280 × 0.77 = 985.6 and 720 × 0.77 = 554.4 are both cut
    // down, giving 985 × 554.
    struct Case {
        double factor;
        int width, height;
    } cases[] = {{1.5, 1920, 1080}, {0.5, 640, 360}, {2.0, 2560, 1440}, {1.0, 1280, 720}, {0.77, 985, 554}};
    for (const Case& c : cases) {
        ScreenSize size = settings.SizeForFactor(c.factor);
        EXPECT_EQ(size.width, c.width) << c.factor;
        EXPECT_EQ(size.height, c.height) << c.factor;
    }
    settings.SetEdited(settings.SizeForFactor(1.5));
    EXPECT_EQ(settings.SizeText(), "1920 x 1080");
    EXPECT_EQ(settings.Position(), 150);
    settings.Commit();
    EXPECT_EQ(GetWindowSize().width, 1920);
    // Cancel brings the old size back and the factor for it (whole percents).
    EXPECT_DOUBLE_EQ(settings.Revert(), 0.78);
    EXPECT_EQ(GetWindowSize().width, 1000);
    EXPECT_EQ(GetWindowSize().height, 562);
}

// There are no expectations: the test passes if every call returns although the picture width and
// height, the divisors of the factor, are 0.
TEST_F(ConfigFixture, WindowSizeSurvivesAnEmptyPictureSize) {
    StartWith({{"/Screen/Original/Width", 0}, {"/Screen/Original/Height", 0}});
    CWindowSizeSettings settings;
    settings.Begin();
    settings.Position();
    settings.SizeForFactor(1.5);
    settings.Revert();
}

TEST(CountDown, ReadsFifteenDownToOneThenEnds) {
    CCountDown countDown;
    countDown.Start();
    std::vector<std::string> labels;
    std::string label;
    while (countDown.Tick(&label)) labels.push_back(label);
    // An ASSERT, because front(), back() and labels[5] below are undefined on a list that is too
    // short.
    ASSERT_EQ(labels.size(), 15u);
    EXPECT_EQ(labels.front(), "15 秒後に元の設定に戻ります。");
    // Each Tick takes one off, starting at 15, so index 5 reads 15 - 5 = 10.
    EXPECT_EQ(labels[5], "10 秒後に元の設定に戻ります。");
    // One-digit numbers are padded with a space to two places.
    EXPECT_EQ(labels.back(), " 1 秒後に元の設定に戻ります。");
    // Once ended, the count-down stays ended; another Tick does not begin a new round.
    EXPECT_FALSE(countDown.Tick(&label));
}
