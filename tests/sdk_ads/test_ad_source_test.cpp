/*
 * Checks that load answers repeat for a given seed, that the fill rate sets the share of filled
 * requests, and that each format uses its own latency and rate.
 */
#include "sdk/ads/test_ad_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace zv::ads {
namespace {

// Makes a new source on each call, so every sequence starts again from its seed.
std::vector<bool> Fills(uint64_t seed, double rate, int n) {
    TestAdSettings s;
    s.seed = seed;
    s.interstitial.fillRate = rate;
    TestAdSource source(s);
    std::vector<bool> out;
    for (int i = 0; i < n; ++i) out.push_back(source.NextLoad(AdFormat::Interstitial).fills);
    return out;
}

TEST(TestAdSource, SameSeedSameAnswers) {
    EXPECT_EQ(Fills(7, 0.5, 200), Fills(7, 0.5, 200));
    EXPECT_NE(Fills(7, 0.5, 200), Fills(8, 0.5, 200));
}

TEST(TestAdSource, FillRateIsTheShareOfFilledRequests) {
    struct Case {
        double rate;
        int min, max;  // filled out of 2000
    };
    // Rates 0 and 1 must hold exactly. The others get slack around the mean: 0.5 of 2000 is 1000,
    // give or take 100.
    const Case cases[] = {{0.0, 0, 0}, {1.0, 2000, 2000}, {0.5, 900, 1100}, {0.1, 140, 260}};
    for (const auto& c : cases) {
        auto fills = Fills(3, c.rate, 2000);
        int n = int(std::count(fills.begin(), fills.end(), true));
        EXPECT_GE(n, c.min) << c.rate;
        EXPECT_LE(n, c.max) << c.rate;
    }
}

TEST(TestAdSource, LatencyAndRateArePerFormat) {
    TestAdSettings s;
    // The braces give load seconds, then fill rate. Rates of 0 and 1 take chance out of the
    // answers.
    s.banner = {0.5, 1.0};
    s.interstitial = {2.0, 0.0};
    s.rewarded = {4.0, 1.0};
    TestAdSource source(s);
    auto b = source.NextLoad(AdFormat::Banner);
    auto i = source.NextLoad(AdFormat::Interstitial);
    auto r = source.NextLoad(AdFormat::RewardedVideo);
    EXPECT_TRUE(b.fills);
    EXPECT_DOUBLE_EQ(b.seconds, 0.5);
    EXPECT_FALSE(i.fills);
    EXPECT_DOUBLE_EQ(i.seconds, 2.0);
    EXPECT_TRUE(r.fills);
    EXPECT_DOUBLE_EQ(r.seconds, 4.0);
}

}  // namespace
}  // namespace zv::ads
