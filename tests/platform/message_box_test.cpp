/*
 * Checks message boxes through a recorder that answers in place of a real box and keeps a record
 * of each one. Take() hands the records over and empties the store, so each test calls it first to
 * drop what an earlier test left. Boxes raised on a worker thread wait in a queue until the main
 * thread serves it; the tests play that main thread themselves.
 */
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/sync.h"
#include "platform/win_defs.h"

namespace rec = plat::message_box_recorder;

TEST(MessageBoxTest, RecorderAnswersFromItsScriptThenSafely) {
    rec::Take();
    rec::PushAnswer(IDYES);
    EXPECT_EQ(plat::ShowMessageBox("終了しますか？", "title", MB_YESNO, nullptr), IDYES);
    // The script held one answer. From here the reply follows from the buttons: IDNO for MB_YESNO,
    // IDCANCEL for MB_OKCANCEL, IDOK for MB_OK.
    EXPECT_EQ(plat::ShowMessageBox("again", "title", MB_YESNO, nullptr), IDNO);
    EXPECT_EQ(plat::ShowMessageBox("x", "t", MB_OKCANCEL, nullptr), IDCANCEL);
    EXPECT_EQ(plat::ShowMessageBox("x", "t", MB_OK, nullptr), IDOK);
    auto records = rec::Take();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].text, "終了しますか？");
    EXPECT_EQ(records[0].type, MB_YESNO);
}

TEST(MessageBoxTest, BoxFromAnotherThreadIsShownByTheMainThread) {
    rec::Take();
    rec::PushAnswer(IDOK);
    int answer = 0;
    plat::Thread worker;
    ASSERT_TRUE(worker.Start([&] {
        answer = plat::ShowMessageBox("from worker", "t", MB_OK, nullptr);
        return 0u;
    }));
    // The box waits until the main thread serves the queue.
    for (int i = 0; i < 500 && rec::Take().empty(); ++i) {
        plat::ServeQueuedMessageBoxes();
        plat::Sleep(2);
    }
    // Join comes before the read of answer, which the worker writes without a lock.
    worker.Join();
    EXPECT_EQ(answer, IDOK);
}

TEST(MessageBoxTest, PostedBoxFromAnotherThreadDoesNotWait) {
    rec::Take();
    // Disabled while posting, so that the box takes the queue as in the program.
    rec::Disable();
    plat::Thread worker;
    ASSERT_TRUE(worker.Start([] {
        plat::PostMessageBox("posted", "t", MB_OK | MB_ICONERROR);
        return 0u;
    }));
    // The worker ends without anyone serving the queue.
    worker.Join();
    rec::Enable();
    EXPECT_TRUE(rec::Take().empty());
    plat::ServeQueuedMessageBoxes();
    auto records = rec::Take();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "posted");
    EXPECT_EQ(records[0].type, MB_OK | MB_ICONERROR);
}
