// The sample game's window closed while its movie plays: the movie's streaming thread,
// which presents its frames into the window, stops before the window goes, and the game
// ends without touching it again.
#include <gtest/gtest.h>

#include "script/movie_pair.h"
#include "script/pelmor_doc.h"
#include "tests/game/message_window_probe.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

TEST(SampleMovieClose, ClosingTheWindowWhileTheMoviePlaysEndsTheGame) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    // The story's lines to the day's, whose click fades the music out; the movie follows.
    for (int id : {0, 1, 2, 3, 4, 8, 9}) {
        ASSERT_TRUE(AtClickWait(game, id)) << id;
        game.RunFor(300);
        game.Click(640, 300);
    }
    ASSERT_TRUE(game.RunUntil([] { return GetDocument()->GetMoviePair()->GetCurrent() >= 0; }, 10000));
    game.RunFor(500);
    EXPECT_TRUE(game.Quit());
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}
