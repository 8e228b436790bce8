// Invariant checks: in a debug build a broken one names itself and its
// place and stops the program; a release build does not even evaluate it.

#include <gtest/gtest.h>

#include "engine/base/debug_assert.h"

namespace zv::test {

TEST(DebugAssertTest, ABrokenInvariantStopsADebugBuildAndCostsNothingInRelease) {
    int evaluated = 0;
    ZV_ASSERT(++evaluated > 0, "holds");
#ifdef NDEBUG
    EXPECT_EQ(evaluated, 0);
#else
    EXPECT_EQ(evaluated, 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ZV_ASSERT(evaluated == 2, "one evaluation"),
                 "debug_assert_test.cpp:[0-9]+: invariant broken: one evaluation \\(evaluated == 2\\)");
#endif
}

}  // namespace zv::test
