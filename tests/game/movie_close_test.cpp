// The sample game's movie: no line of the story stands over it (the message window is
// closed while it plays), and the game's window closed while it plays: the movie's
// streaming thread, which presents its frames into the window, stops before the window
// goes, and the game ends without touching it again.
#include <gtest/gtest.h>

#include "script/movie_pair.h"
#include "script/pelmor_doc.h"
#include "tests/game/frame_probe.h"
#include "tests/game/message_window_probe.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

// The story's lines to the day's, whose click fades the music out; the movie follows.
bool PlayToTheMovie(GameHarness& game) {
    for (int id : {0, 1, 2, 3, 4, 8, 9}) {
        if (!AtClickWait(game, id)) return false;
        game.RunFor(300);
        game.Click(640, 300);
    }
    return game.RunUntil([] { return GetDocument()->GetMoviePair()->GetCurrent() >= 0; }, 10000);
}

}  // namespace

TEST(SampleMovieClose, NoLineStandsOverTheMovie) {
    constexpr int kTextLeft = 260, kTextTop = 524, kCell = 28, kLine = 36;
    GameHarness game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(PlayToTheMovie(game));
    game.RunFor(1000);
    bool open = true;
    game.OnGameThread([&] { open = MessageWindow()->IsOpen(); });
    EXPECT_FALSE(open);
    EXPECT_EQ(InkedCells(game.LastFrame(), kTextLeft, kTextTop, kCell, kLine, 16), 0);
    EXPECT_TRUE(game.Quit());
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}

TEST(SampleMovieClose, ClosingTheWindowWhileTheMoviePlaysEndsTheGame) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(PlayToTheMovie(game));
    game.RunFor(500);
    EXPECT_TRUE(game.Quit());
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}
