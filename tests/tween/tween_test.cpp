/*
 * Checks the easing curves and the tweens on transforms: rotation modes, loops, delays, time
 * scale, and the ways a tween ends. Apart from the curve table, the tests create objects in the
 * fixture's engine, start tweens on them and advance time by whole frames through Run, then
 * compare the transform with values worked out by hand. Tweens that may end are watched through a
 * Ref, which turns false once the tween is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"

namespace zv {
namespace {

TEST(EaseTable, CurvesAtKnownPoints) {
    struct Case {
        Ease ease;
        float p, expected;
    };
    // The sine and cosine of 45 degrees, about 0.7071. InSine is 1 - cos(p * 90 degrees), so
    // halfway gives 0.2929; InOutSine at a quarter is (1 - cos 45) / 2, or 0.1464.
    const float s45 = std::sqrt(0.5f);
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InSine, 0.5f, 1 - s45},
        {Ease::OutSine, 0.5f, s45},       {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InOutSine, 0.25f, (1 - s45) / 2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.p), c.expected, 1e-5f) << int(c.ease) << " at " << c.p;
        // Both ends are compared exactly, so a finished tween lands on its end value, and progress
        // past 1 is held at 1.
        EXPECT_EQ(EaseValue(c.ease, 0), 0) << int(c.ease);
        EXPECT_EQ(EaseValue(c.ease, 1), 1) << int(c.ease);
        EXPECT_EQ(EaseValue(c.ease, 1.5f), 1) << int(c.ease);
    }
    EXPECT_EQ(int(Ease::Linear), 1);  // content stores eases by number
}

// Frames of 1/16 s, exact in binary, so times add up without drift.
constexpr float kFrame = 1.0f / 16;

class TweenTest : public ::testing::Test {
protected:
    // Steps whole frames: 1.5 seconds is 24 frames, and a time that is no multiple of 1/16 is
    // rounded to the nearest frame.
    void Run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) engine.Frame(kFrame);
    }
    Transform& Make(const char* name) { return engine.CreateObject(name)->transform(); }
    static float Z(const Transform& t) { return t.localEulerAngles().z; }
    // In radians, taken from the rotation that leads from a to b, so it does not depend on how
    // either one splits into Euler angles.
    static float AngleBetween(const Quat& a, const Quat& b) { return glm::angle(glm::normalize(b * glm::inverse(a))); }

    Engine engine;
};

TEST_F(TweenTest, FinalSpinTurnsFiveTimesAfterItsDelay) {
    Transform& body = Make("Body");
    body.SetLocalEulerAngles(Vec3(0, 0, 0));
    Tween& spin = DOLocalRotate(body, Vec3(0, 0, -360), 0.5f, RotateMode::FastBeyond360)
                      .SetLoops(5, LoopType::Incremental)
                      .SetEase(Ease::Linear)
                      .SetDelay(1);
    Ref<Tween> ref(&spin);
    Run(1);
    EXPECT_NEAR(Z(body), 0, 1e-3f) << "still waiting for the delay";
    // Follow the turn frame by frame: FastBeyond360 keeps going round.
    float turned = 0;
    Quat last = body.localRotation();
    // One turn takes 0.5 s, or 8 frames, so each frame turns 45 degrees and 40 frames make 1800,
    // the five turns. Summing the steps is needed because the pose alone looks the same after
    // every full turn.
    for (int i = 0; i < 40; ++i) {
        engine.Frame(kFrame);
        Quat now = body.localRotation();
        float step = AngleBetween(last, now) * kRad2Deg;
        EXPECT_NEAR(step, 360.0f / 8, 1e-2f) << "frame " << i << ": linear, 720 degrees a second";
        turned += step;
        last = now;
        if (i == 3) {
            EXPECT_NEAR(Z(body), 180, 1e-2f);  // half a turn clockwise
        }
        // Twelve frames are 540 degrees, one and a half loops, well away from a loop boundary.
        if (i == 11) {
            EXPECT_EQ(ref->completedLoops(), 1);
        }
    }
    EXPECT_NEAR(turned, 1800, 0.1f);
    EXPECT_FALSE(ref) << "over after its five loops";
    EXPECT_EQ(engine.GetSystem<TweenSystem>()->ActiveCount(), 0);
}

TEST_F(TweenTest, CameraSwingTakesTheShortWayInWorldSpace) {
    Transform& rig = Make("Rig");
    Transform& cam = Make("Camera");
    cam.SetParent(&rig);
    rig.SetEulerAngles(Vec3(0, 30, 0));  // the world rotation is what is tweened
    DORotate(cam, Vec3(0, 80, 0), 3, RotateMode::Fast);
    Run(1.5f);
    // The default ease (OutQuad) is three quarters of the way at half time.
    EXPECT_NEAR(cam.eulerAngles().y, 30 + 50 * 0.75f, 1e-2f);
    Run(1.5f);
    EXPECT_NEAR(AngleBetween(cam.rotation(), EulerDegrees(Vec3(0, 80, 0))), 0, 1e-4f);
    // The rig still supplies 30 of the 80 degrees, which leaves 50 for the local angle.
    EXPECT_NEAR(cam.localEulerAngles().y, 50, 1e-2f);
}

TEST_F(TweenTest, RotateModes) {
    // From 170 to -170 degrees: 20 degrees through 180 the short way, or 340
    // back through 0 when the angles are taken as given.
    struct Case {
        RotateMode mode;
        float halfway;
    };
    // Halfway, Fast has gone 10 of its 20 degrees, from 170 to 180, while FastBeyond360 is at the
    // mean of 170 and -170, which is 0. Rotations are compared as quaternions because 180 and -180
    // are the same pose.
    for (const Case& c : {Case{RotateMode::Fast, 180}, Case{RotateMode::FastBeyond360, 0}}) {
        Transform& t = Make("Piece");
        t.SetLocalEulerAngles(Vec3(0, 0, 170));
        DOLocalRotate(t, Vec3(0, 0, -170), 1, c.mode).SetEase(Ease::Linear);
        Run(0.5f);
        EXPECT_NEAR(AngleBetween(t.localRotation(), EulerDegrees(Vec3(0, 0, c.halfway))), 0, 1e-3f)
            << int(c.mode) << ": z " << Z(t);
        Run(0.5f);
        EXPECT_NEAR(AngleBetween(t.localRotation(), EulerDegrees(Vec3(0, 0, -170))), 0, 1e-3f) << int(c.mode);
    }
}

TEST_F(TweenTest, LoopKinds) {
    // A scale from 1 to 2 over a second, linear.
    struct Case {
        LoopType type;
        int loops;
        float at, expected;
    };
    // At 1.25 s the second loop is a quarter done: Restart gives 1.25 again, Yoyo is on its way
    // back at 1.75, and Incremental adds to the 2 already reached for 2.25. At 5 s the finite ones
    // are over: Yoyo ends at 1 after two loops and at 2 after three, while Incremental ends at 1 +
    // 3 = 4. A count of -1 never ends, and 0 plays once.
    const Case cases[] = {
        {LoopType::Restart, 3, 1.25f, 1.25f},
        {LoopType::Yoyo, 3, 1.25f, 1.75f},
        {LoopType::Incremental, 3, 1.25f, 2.25f},
        {LoopType::Restart, 3, 5, 2},
        {LoopType::Yoyo, 2, 5, 1},
        {LoopType::Yoyo, 3, 5, 2},
        {LoopType::Incremental, 3, 5, 4},
        {LoopType::Incremental, -1, 10.5f, 11.5f},
        {LoopType::Restart, 0, 5, 2},
    };
    for (const Case& c : cases) {
        Transform& t = Make("Cube");
        Tween& tween = DOScale(t, 2, 1).SetLoops(c.loops, c.type).SetEase(Ease::Linear);
        Ref<Tween> ref(&tween);
        Run(c.at);
        EXPECT_NEAR(t.localScale().x, c.expected, 1e-4f) << int(c.type) << " x" << c.loops << " at " << c.at;
        // Each loop lasts one second, so the loop count is also the end time, with 0 taken as 1.
        bool running = c.loops < 0 || c.at < float(std::max(c.loops, 1));
        EXPECT_EQ(bool(ref), running) << int(c.type) << " x" << c.loops << " at " << c.at;
        // The endless case would otherwise go on running through the cases after it.
        engine.DestroyImmediate(&t.gameObject());
    }
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
    Transform& t = Make("Cube");
    DOLocalMove(t, Vec3(10, 0, 0), 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.25f);
    EXPECT_EQ(t.localPosition(), Vec3(0));
    t.SetLocalPosition(Vec3(2, 0, 0));  // moved by someone else while waiting
    // The first quarter second uses up the delay and the rest is half the move: from 2 to 10 that
    // is 6, where a start taken at the call would have given 5.
    Run(0.25f + 0.5f);
    EXPECT_NEAR(t.localPosition().x, 6, 1e-4f);
}

TEST_F(TweenTest, RunsInGameTime) {
    Transform& t = Make("Cube");
    DOScale(t, 0, 1).SetEase(Ease::Linear);
    Time::SetTimeScale(0);
    Run(2);
    EXPECT_EQ(t.localScale(), Vec3(1));
    Time::SetTimeScale(0.5f);
    // One second of frames at half speed is half a second of game time, so the scale is halfway
    // from 1 to 0.
    Run(1);
    EXPECT_NEAR(t.localScale().x, 0.5f, 1e-4f);
    // The time scale is process-wide and would slow the tests that follow.
    Time::SetTimeScale(1);
}

TEST_F(TweenTest, SeveralTweensOnOneTargetRunTogether) {
    Transform& t = Make("Cube");
    DOScale(t, 0, 0.1f);  // the breakable cube's shrink
    DOLocalRotate(t, Vec3(0, 90, 0), 1).SetEase(Ease::Linear);
    DOLocalMove(t, Vec3(0, 4, 0), 1).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_EQ(t.localScale(), Vec3(0));
    EXPECT_NEAR(t.localEulerAngles().y, 45, 1e-3f);
    EXPECT_NEAR(t.localPosition().y, 2, 1e-4f);
    // The 0.1 s shrink ended in the second frame, so only the turn and the move are left.
    EXPECT_EQ(engine.GetSystem<TweenSystem>()->ActiveCount(t.gameObject()), 2);
}

TEST_F(TweenTest, DiesWithItsTarget) {
    Transform& t = Make("Splash");
    Transform& other = Make("Other");
    bool completed = false;
    Tween& tween = DOLocalRotate(t, Vec3(0, 45, 0), 1).OnComplete([&] { completed = true; });
    // Loops without end, so it must still be there when the other object's tween has gone.
    DOScale(other, 3, 1).SetLoops(-1);
    Ref<Tween> ref(&tween);
    Run(0.25f);
    engine.Destroy(&t.gameObject());
    // Runs well past the tween's one second, so a tween that outlived its target would have
    // completed by now.
    Run(2);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(completed);
    EXPECT_EQ(engine.GetSystem<TweenSystem>()->ActiveCount(), 1) << "the other object's tween runs on";
}

TEST_F(TweenTest, KillAndCompletion) {
    Transform& t = Make("Cube");
    int completions = 0;
    DOScale(t, 2, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Run(0.5f);
    // Returns how many tweens it ended; by default they stop in place and OnComplete is not
    // called.
    EXPECT_EQ(DOKill(t), 1);
    Run(1);
    EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4f) << "killed where it was";
    EXPECT_EQ(completions, 0);

    DOScale(t, 4, 1).SetDelay(3).OnComplete([&] { ++completions; });
    // With true the end value is applied and OnComplete runs inside the call, before any frame.
    EXPECT_EQ(DOKill(t, true), 1);
    EXPECT_EQ(t.localScale(), Vec3(4)) << "completed at once, delay or not";
    EXPECT_EQ(completions, 1);

    // No duration: the end value in the first pass, then over.
    Tween& now = DOScale(t, 1, 0).OnComplete([&] { ++completions; });
    Ref<Tween> ref(&now);
    engine.Frame(kFrame);
    EXPECT_EQ(t.localScale(), Vec3(1));
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace zv
