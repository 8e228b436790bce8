#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/base/paths.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"
#include "road_trial.h"

namespace zv::test {
namespace {

class ForgivingTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // The runner dropped from 12 units; the touches' moments are seconds
    // from the landing of the untouched bounce.
    TrialResult Drop(const std::vector<TrialTouch>& touches, double seconds = 4) {
        RoadTrial trial;
        std::string error;
        EXPECT_TRUE(trial.Load("Tandrel", error)) << error;
        trial.Drop(12);
        std::vector<TrialTouch> at = touches;
        for (auto& t : at) t.down += landing, t.up += landing;
        TrialResult r = trial.Run(seconds, at);
        pressesWithoutPush = ZolveyGameManager::Instance()->PressesWithoutPush();
        gravity = Physics::gravity().y;
        return r;
    }
    double landing = 0;
    int pressesWithoutPush = 0;
    float gravity = 0;
};

// A press in time and a release anywhere from a third of a second before
// the landing to the landing itself (the pushed key meets the runner about
// 0.1 s after the untouched landing) throw a perfect jump, with no cliff.
TEST_F(ForgivingTouchTest, EveryReleaseFromAThirdOfASecondBeforeTheLandingToItThrowsAPerfectJump) {
    landing = 0;
    landing = Drop({}).landing;
    ASSERT_GT(landing, 0.5);
    const float perfect = std::sqrt(gravity * -2.0f * (24 + 2));  // the first level, 2 above it
    for (double release : {-0.34, -0.25, -0.15, -0.05, 0.0, 0.05, 0.09}) {
        const float v = Drop({TrialTouch{-0.8, release}}).takeOffSpeed;
        EXPECT_GT(v, perfect * 1.02f) << "released " << release << " s from the landing";
    }
    // Far too early, the key has been and gone: not a perfect jump.
    EXPECT_LT(Drop({TrialTouch{-0.8, -0.6}}).takeOffSpeed, perfect);
}

// A press made while the last key still swings waits (the marker shows it)
// and pushes once that key is back at rest, instead of pushing nothing.
TEST_F(ForgivingTouchTest, APressOverlappingASwingingKeyWaitsAndThenPushes) {
    landing = 0;
    landing = Drop({}).landing;
    RoadTrial trial;
    std::string error;
    ASSERT_TRUE(trial.Load("Tandrel", error)) << error;
    trial.Drop(12);
    // The first touch throws; the second comes as its key springs back,
    // aimed at the same stretch.
    trial.Run(landing - 0.8, {});
    trial.Run(0.7, {TrialTouch{Time::timeAsDouble() + 0.01, Time::timeAsDouble() + 0.7}});
    ZolveyGameManager* gm = ZolveyGameManager::Instance();
    const double again = Time::timeAsDouble() + 0.01;
    bool waited = false;
    for (int i = 0; i < 60 && !waited; ++i) {
        trial.Run(1.0 / 60, i == 0 ? std::vector<TrialTouch>{{again, again + 3}} : std::vector<TrialTouch>{});
        waited = gm->PressWaiting();
    }
    trial.Run(3.5, {});
    EXPECT_TRUE(waited) << "the second press was never held back: the test did not reach its case";
    EXPECT_FALSE(gm->PressWaiting()) << "still waiting after 3 s";
    EXPECT_EQ(gm->PressesWithoutPush(), 0) << "the waiting press never pushed";
}

}  // namespace
}  // namespace zv::test
