// The title's buttons: how one rises from below the screen and bounces onto its line.
#include <gtest/gtest.h>

#include "screens/title.h"

TEST(TitleMotion, AButtonRisesBouncesTwiceAndRestsOnItsLineAfter41Ticks) {
    struct Step {
        int tick;
        float y;
        bool active;
    };
    // y by tick: the top of the rise at tick 16, the first impact at 26, the last at 41.
    const Step steps[] = {{1, 704.98f, true},  {16, 597.28f, true}, {17, 597.94f, true}, {28, 652.75f, true},
                          {32, 645.55f, true}, {37, 657.0f, true},  {40, 656.03f, true}, {41, 657.0f, false}};
    TITLE_BUTTON_MOTION motion{-16, 720, 0, 1, 657};
    int tick = 0;
    for (const Step& step : steps) {
        while (tick < step.tick) CTitle::StepMotion(motion, 3), ++tick;
        EXPECT_NEAR(motion.y, step.y, 0.01) << "tick " << tick;
        EXPECT_EQ(motion.active != 0, step.active) << "tick " << tick;
    }
    // At rest it waits its place on the page (100 ms apart from the left) before it moves
    // again; the extras page's buttons count from their own first.
    EXPECT_EQ(motion.delay, 300u);
    TITLE_BUTTON_MOTION extras{-16, 720, 0, 1, 657};
    for (int i = 0; i < 41; ++i) CTitle::StepMotion(extras, 8);
    EXPECT_EQ(extras.delay, 200u);
}
