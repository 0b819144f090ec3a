/*
 * Checks that CMemBase's shared heap exists just while derived objects are alive, so the first
 * assertion holds only if no other such object is still alive in the process when the test starts.
 */
#include <gtest/gtest.h>

#include "core/mem_base.h"

namespace {
struct Pooled : CMemBase {
    int value = 7;
};
}  // namespace

TEST(CMemBaseTest, HeapLivesFromTheFirstObjectToTheLast) {
    ASSERT_FALSE(CMemBase::HeapExists());
    Pooled* a = new Pooled();
    Pooled* b = new (std::nothrow) Pooled();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(CMemBase::HeapExists());
    EXPECT_EQ(CMemBase::LiveCount(), 2);
    delete a;
    EXPECT_TRUE(CMemBase::HeapExists());
    delete b;
    EXPECT_FALSE(CMemBase::HeapExists());
    Pooled* c = new Pooled();  // a new heap for the next object
    EXPECT_TRUE(CMemBase::HeapExists());
    EXPECT_EQ(c->value, 7);
    delete c;
}
