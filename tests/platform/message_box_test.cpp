#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/sync.h"
#include "platform/win_defs.h"

namespace rec = plat::message_box_recorder;

TEST(MessageBoxTest, RecorderAnswersFromItsScriptThenSafely) {
    rec::Take();
    rec::PushAnswer(IDYES);
    EXPECT_EQ(plat::ShowMessageBox("終了しますか？", "title", MB_YESNO, nullptr), IDYES);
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
    worker.Join();
    EXPECT_EQ(answer, IDOK);
}
