// The full-screen page's list of display modes: which modes it lists, their texts and
// marks, and which item it selects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display_mode_list.h"

namespace {

// Takes just the texts, so that one comparison covers the number of items, their order and their
// wording.
std::vector<std::string> Texts(const DisplayModeList& list) {
    std::vector<std::string> texts;
    for (const DisplayModeListItem& item : list.items) texts.push_back(item.text);
    return texts;
}

// A desktop of 1920 × 1080 at 32 bits, with the sizes a monitor lists at 16 and 32 bits
// and several refresh rates each.
DisplayModeListInput Desktop1080() {
    DisplayModeListInput input;
    // Entries carry no refresh rate, so modes that differ only in rate appear as plain repeats:
    // 1920 × 1080 at 32 bits is there three times and must be listed once. 2560 × 1440 exists only
    // at 8 bits and must not appear.
    input.modes = {
        {800, 600, 16},   {800, 600, 32},   {1024, 768, 32},  {1280, 720, 16},  {1280, 720, 32},
        {1280, 720, 32},  {1280, 1024, 32}, {1600, 900, 32},  {1920, 1080, 16}, {1920, 1080, 32},
        {1920, 1080, 32}, {1920, 1080, 32}, {1280, 720, 24},  {2560, 1440, 8},
    };
    // The picture size is the lower limit of the list, which drops 800 × 600 and 1024 × 768.
    input.logical = {1280, 720};
    input.desktop = {1920, 1080};
    input.edited = {1280, 720};
    input.settingsMode = {1280, 720};
    return input;
}

}  // namespace

TEST(DisplayModeList, ListsEach32BitSizeOnceFromThePictureSizeUpAndMarksTheDesktop) {
    DisplayModeList list = BuildDisplayModeList(Desktop1080());
    const std::string star = "　　★";
    // Width and height are right-aligned in four places.
    std::vector<std::string> expected = {
        "1280 ×  720 32 Bit Color（ True Color ）",
        "1280 × 1024 32 Bit Color（ True Color ）",
        "1600 ×  900 32 Bit Color（ True Color ）",
        "1920 × 1080 32 Bit Color（ True Color ）" + star,
    };
    EXPECT_EQ(Texts(list), expected);
    EXPECT_EQ(list.select, 0);  // the edited size
    EXPECT_EQ(list.items[3].mode.width, 1920u);
}

TEST(DisplayModeList, ShowAllKeepsSmallerModesButStillOnly32Bits) {
    DisplayModeListInput input = Desktop1080();
    input.showAll = true;
    DisplayModeList list = BuildDisplayModeList(input);
    std::vector<std::string> texts = Texts(list);
    // The four sizes of the normal list plus 800 × 600 and 1024 × 768; the 8, 16 and 24-bit
    // entries still add nothing.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], " 800 ×  600 32 Bit Color（ True Color ）");
    EXPECT_EQ(texts[1], "1024 ×  768 32 Bit Color（ True Color ）");
}

TEST(DisplayModeList, SelectionPrefersTheEditedSizeThenTheSettingsModeThenTheDesktop) {
    // The select value is an index into the filtered list, not into the input modes: 0 is 1280 ×
    // 720, 1 is 1280 × 1024, 2 is 1600 × 900 and 3 is 1920 × 1080. A size of {0, 0} matches no
    // mode, and -1 means that nothing is selected.
    struct Case {
        ScreenSize edited, settingsMode, desktop;
        int select;
    } cases[] = {
        {{1600, 900}, {1280, 720}, {1920, 1080}, 2},
        {{1366, 768}, {1280, 1024}, {1920, 1080}, 1},  // edited size not listed
        {{1366, 768}, {0, 0}, {1920, 1080}, 3},        // no settings mode either
        {{1366, 768}, {0, 0}, {3840, 2160}, -1},       // nothing matches
    };
    for (const Case& c : cases) {
        DisplayModeListInput input = Desktop1080();
        input.edited = c.edited;
        input.settingsMode = c.settingsMode;
        input.desktop = c.desktop;
        EXPECT_EQ(BuildDisplayModeList(input).select, c.select) << c.edited.width << "x" << c.edited.height;
    }
}

TEST(DisplayModeList, AModeSmallerThanThePictureInOneDirectionIsLeftOut) {
    DisplayModeListInput input;
    input.logical = {1280, 720};
    // The first mode is wide enough but 20 lines too low, the second is high enough but 80 columns
    // too narrow. The third equals the picture size and stays, so the limit is inclusive.
    input.modes = {{1280, 700, 32}, {1200, 900, 32}, {1280, 720, 32}};
    EXPECT_EQ(BuildDisplayModeList(input).items.size(), 1u);
    EXPECT_TRUE(BuildDisplayModeList(input).items[0].text.find("1280 ×  720") == 0);
}

TEST(DisplayModeList, DepthTexts) {
    // The depth is right-aligned in two places, hence the leading space before 8.
    EXPECT_EQ(DepthText(8), " 8 Bit Color（ 256 Color ）");
    EXPECT_EQ(DepthText(16), "16 Bit Color（ Hi Color ）");
    EXPECT_EQ(DepthText(24), "24 Bit Color（ Full Color ）");
    EXPECT_EQ(DepthText(32), "32 Bit Color（ True Color ）");
    // A depth without a known colour name gets no bracketed part.
    EXPECT_EQ(DepthText(30), "30 Bit Color");
}
