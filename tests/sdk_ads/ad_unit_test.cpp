/*
 * Exercises the state machine of a single advert unit: Idle, Loading, Ready, Showing. Times are
 * passed in as plain numbers, so a test walks a unit through its states without waiting. The
 * outcome and latency of a load are fixed when it starts, and the unit reports the next moment at
 * which something is due.
 */
#include "sdk/ads/ad_unit.h"

#include <gtest/gtest.h>

namespace zv::ads {
namespace {

// Drives a new unit along the real transitions and stops as soon as the wanted state is reached,
// so no state is forced from outside.
AdUnit InState(AdFormat format, AdUnitState state) {
    AdUnit unit("unit", format);
    if (state == AdUnitState::Idle) return unit;
    unit.StartLoad(0, {true, 1});
    if (state == AdUnitState::Loading) return unit;
    unit.FinishLoad(1);
    // A banner reaches Showing through its visibility, the full-screen formats through StartShow.
    if (format == AdFormat::Banner) {
        unit.SetBannerVisible(state == AdUnitState::Showing);
    } else if (state == AdUnitState::Showing) {
        unit.StartShow(2);
    }
    return unit;
}

struct MoveCase {
    AdUnitState state;
    bool canLoad;
    bool canShow;
};

// CanLoad and CanShow return a text that is empty when the move is allowed, hence the comparison
// of empty() with the expected flag.
TEST(AdUnit, LoadsOnlyWhenIdleAndShowsOnlyWhenReady) {
    const MoveCase cases[] = {
        {AdUnitState::Idle, true, false},
        {AdUnitState::Loading, false, false},
        {AdUnitState::Ready, false, true},
        {AdUnitState::Showing, false, false},
    };
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::RewardedVideo}) {
        for (const auto& c : cases) {
            AdUnit unit = InState(format, c.state);
            ASSERT_EQ(unit.State(), c.state);
            EXPECT_EQ(unit.CanLoad().empty(), c.canLoad) << AdUnitStateName(c.state);
            EXPECT_EQ(unit.CanShow().empty(), c.canShow) << AdUnitStateName(c.state);
        }
    }
}

// An unfilled load still has to be finished; FinishLoad then returns false and the unit can load
// again.
TEST(AdUnit, NoFillReturnsToIdle) {
    AdUnit unit("unit", AdFormat::Interstitial);
    unit.StartLoad(0, {false, 2});
    EXPECT_FALSE(unit.FinishLoad(2));
    EXPECT_EQ(unit.State(), AdUnitState::Idle);
}

// Visibility set before the load is remembered, so the finished load ends in Ready instead of
// Showing.
TEST(AdUnit, BannerVisibilityMovesBetweenReadyAndShowing) {
    AdUnit unit("b", AdFormat::Banner);
    unit.SetBannerVisible(false);  // hidden before it loads
    unit.StartLoad(0, {true, 1});
    ASSERT_TRUE(unit.FinishLoad(1));
    EXPECT_EQ(unit.State(), AdUnitState::Ready);
    unit.SetBannerVisible(true);
    EXPECT_EQ(unit.State(), AdUnitState::Showing);
    unit.SetBannerVisible(false);
    EXPECT_EQ(unit.State(), AdUnitState::Ready);
}

// Each deadline is the time of the last transition plus its duration: 5 + 3 = 8 for the load, 8 +
// 100 = 108 for the expiry, 20 + 10 = 30 for the end of the video. Idle units and videos that have
// given their reward have none.
TEST(AdUnit, DeadlinesFollowTheState) {
    TestAdSettings s;
    s.rewardedVideoSeconds = 10;
    s.rewardedExpirySeconds = 100;
    AdUnit unit("r", AdFormat::RewardedVideo);
    EXPECT_FALSE(unit.NextDeadline(s));
    unit.StartLoad(5, {true, 3});
    auto d = unit.NextDeadline(s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, AdUnitDeadline::Kind::LoadDone);
    EXPECT_DOUBLE_EQ(d->at, 8);
    unit.FinishLoad(8);
    d = unit.NextDeadline(s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, AdUnitDeadline::Kind::Expiry);
    EXPECT_DOUBLE_EQ(d->at, 108);
    unit.StartShow(20);
    d = unit.NextDeadline(s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, AdUnitDeadline::Kind::VideoEnd);
    EXPECT_DOUBLE_EQ(d->at, 30);
    unit.GrantReward();
    EXPECT_FALSE(unit.NextDeadline(s));

    s.rewardedExpirySeconds = 0;  // never expires
    AdUnit other("r2", AdFormat::RewardedVideo);
    other.StartLoad(0, {true, 1});
    other.FinishLoad(1);
    EXPECT_FALSE(other.NextDeadline(s));
}

}  // namespace
}  // namespace zv::ads
