#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/paths.h"
#include "road/zolvey_game_manager.h"
#include "road_trial.h"

namespace zv::test {
namespace {

// The first push of a run, held for the same game time at each frame rate:
// the runner must rise as high at 30, 60 and 120 frames a second. The press
// comes once the road has settled from the load (a lower rate sees it a few
// milliseconds later, and a road still swaying answers such a shift on its
// own), inside a frame at each rate rather than on a frame's edge, where
// rounding would choose the frame; the holds are whole frames at each rate.
float FirstPushApex(float fps, double hold) {
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    RoadTrial trial(1.0f / fps);
    std::string error;
    EXPECT_TRUE(trial.Load("Tandrel", error)) << error;
    if (!trial.runner()) return 0;
    TrialTouch push;
    push.down = 2.005;
    push.up = push.down + hold;
    push.dragBy = Vec2(320, 0);  // past 200 pixels: the run starts
    TrialResult r = trial.Run(7.5, {push});
    EXPECT_NE(ZolveyGameManager::Instance()->gameState, GameState::Ready) << fps << " fps";
    return r.apex;
}

// Short, middling and long holds: the spring's answer to a hold rises and
// falls with its length, so one hold alone can agree by chance.
TEST(FrameRateTest, TheSamePushGivesTheSameApexAt30And60And120Fps) {
    for (double hold : {0.3, 0.6, 0.8, 0.9, 1.2}) {
        const float at60 = FirstPushApex(60, hold);
        ASSERT_GT(at60, 3.0f) << "a hold of " << hold << " s threw the runner nowhere";
        for (float fps : {30.0f, 120.0f}) {
            const float apex = FirstPushApex(fps, hold);
            EXPECT_NEAR(apex, at60, at60 * 0.02f)
                << "hold " << hold << " s: " << fps << " fps against " << at60 << " m at 60";
        }
    }
}

// Touches that carry their own moments act at those moments: a press and a
// release around a landing throw the runner as fast at an even 60 fps as at
// 30 fps and at uneven frames (as a window gives: hitches, short frames),
// for releases early, in the middle and at the landing.
TEST(FrameRateTest, TheSameTouchesGiveTheSameTakeOffAtEvenAndUnevenFrames) {
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto takeOff = [&](std::vector<float> frames, double press, double release) {
        RoadTrial trial(std::move(frames));
        EXPECT_TRUE(trial.Load("Tandrel", error)) << error;
        trial.Drop(12);
        return trial.Run(4, press < 0 ? std::vector<TrialTouch>{} : std::vector<TrialTouch>{{press, release}});
    };
    const double landing = takeOff({1.0f / 60}, -1, -1).landing;
    ASSERT_GT(landing, 0.5);
    const std::vector<float> uneven{0.0169f, 0.0121f, 0.0235f, 0.0152f, 0.0331f, 0.0098f, 0.0173f};
    for (double lead : {0.3, 0.15, 0.0}) {
        const double press = landing - 0.8 + 0.0037, release = landing - lead + 0.0041;
        const float at60 = takeOff({1.0f / 60}, press, release).takeOffSpeed;
        ASSERT_GT(at60, 15.0f) << "a release " << lead << " s before the landing threw nothing";
        for (const auto& frames : {std::vector<float>{1.0f / 30}, uneven}) {
            EXPECT_NEAR(takeOff(frames, press, release).takeOffSpeed, at60, at60 * 0.01f)
                << "release " << lead << " s before the landing, frames of " << frames.front() << " s and on";
        }
    }
}

// A flick that goes down, moves 320 pixels and comes up between two frames
// at 15 frames a second: the run starts, since the touch began where the
// finger went down.
TEST(FrameRateTest, AQuickFlickAtALowFrameRateStartsTheRun) {
    for (float fps : {15.0f, 20.0f, 60.0f}) {
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        RoadTrial trial(1.0f / fps);
        std::string error;
        ASSERT_TRUE(trial.Load("Tandrel", error)) << error;
        TrialTouch flick;
        flick.down = 0.5;
        flick.up = 0.5;
        flick.dragBy = Vec2(320, 40);
        trial.Run(1, {flick});
        EXPECT_NE(ZolveyGameManager::Instance()->gameState, GameState::Ready) << fps << " fps";
    }
}

}  // namespace
}  // namespace zv::test
