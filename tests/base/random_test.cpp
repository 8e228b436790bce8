// The one seeded generator: the same seed gives the same numbers everywhere,
// and the game's shared sequence is the one every recorded run was made with.

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/random.h"

namespace zv {
namespace {

TEST(RandomTest, TheGamesSequenceForASeedIsTheOneRunsWereRecordedWith) {
    // Headless logs of past runs depend on these draws: a change to the
    // generator shows here before it shows as a different game.
    Random::InitState(1);
    std::vector<int> drawn;
    for (int i = 0; i < 6; ++i) drawn.push_back(Random::Range(0, 100));
    EXPECT_EQ(drawn, (std::vector<int>{65, 19, 90, 35, 61, 48}));
    // The shared sequence is a stream like any other: the same seed, the same numbers.
    Random::InitState(42);
    RandomStream own(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::value(), own.Value()) << "draw " << i;
}

TEST(RandomTest, RangesKeepTheirEnds) {
    RandomStream r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int n = r.Range(-3, 3);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 3);
        sawMin |= n == -3;
        sawMaxMinusOne |= n == 2;
        const double u = r.Unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const float v = r.Range(2.0f, 5.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 5.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(RandomTest, StreamsWithDifferentSeedsDiffer) {
    RandomStream a(1), b(2), again(1);
    int same = 0;
    for (int i = 0; i < 64; ++i) {
        const uint64_t x = a.Bits();
        same += x == b.Bits();
        ASSERT_EQ(x, again.Bits());
    }
    EXPECT_EQ(same, 0);
}

}  // namespace
}  // namespace zv
