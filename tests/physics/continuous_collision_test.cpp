#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_system.h"
#include "physics_test_util.h"

// Bullet counts every body it sweeps in a step (twice: once for its
// predicted contacts, once to clamp its motion).
extern int gNumClampedCcdMotions;

namespace zv {
namespace {

using test::MakeBox;
using test::MakeSphere;
using test::Steps;

// A body thrown along +x at a fixed wall 5 cm thick, without gravity.
struct Throw {
    const char* name;
    Vec3 size;  // a box; a sphere when y is 0 (x is its radius)
    float speed;
    bool swept;  // whether a step is long enough to need a sweep
};

void PrintTo(const Throw& t, std::ostream* os) { *os << t.name; }

class ContinuousCollisionTest : public ::testing::TestWithParam<Throw> {
protected:
    Engine engine;
};

TEST_P(ContinuousCollisionTest, ABodyStopsAtAThinWallAndIsSweptOnlyWhenItsStepIsLong) {
    const Throw& t = GetParam();
    PhysicsSystem::Get().SetGravity(Vec3(0));
    MakeBox("Wall", {0, 0, 0}, {0.05f, 20, 20});
    const float reach = t.size.y == 0 ? t.size.x : t.size.x * 0.5f;
    GameObject* body = t.size.y == 0 ? MakeSphere("Body", {-reach - 0.3f, 0, 0}, t.size.x, 1)
                                     : MakeBox("Body", {-reach - 0.3f, 0, 0}, t.size, 1);
    auto* rb = body->GetComponent<Rigidbody>();
    rb->SetSleepThreshold(0);
    rb->SetVelocity({t.speed, 0, 0});
    const int before = gNumClampedCcdMotions;
    float nearest = -1e9f;  // how close its near side came to the wall
    for (int i = 0; i < 25; ++i) {
        Steps(engine, 1);
        nearest = std::max(nearest, body->transform().position().x + reach);
    }
    const int sweeps = gNumClampedCcdMotions - before;
    EXPECT_LT(body->transform().position().x, 0) << "it passed through the wall";
    EXPECT_GT(nearest, -0.1f) << "it never reached the wall";
    if (t.swept) {
        EXPECT_GT(sweeps, 0);
    } else {
        EXPECT_EQ(sweeps, 0);
    }
}

// Steps of 0.02 s. A body is swept when its step is longer than half its
// thinnest extent.
INSTANTIATE_TEST_SUITE_P(
    Throws, ContinuousCollisionTest,
    ::testing::Values(Throw{"SmallFastSphere", {0.1f, 0, 0}, 60, true},     // 1.2 m a step, radius 0.1
                      Throw{"RunnerSizedSphere", {0.5f, 0, 0}, 20, false},  // 0.4 m a step, radius 0.5
                      Throw{"RunnerSizedFastSphere", {0.5f, 0, 0}, 80, true},
                      Throw{"SlowLargeBlock", {2, 2, 2}, 10, false},      // 0.2 m a step, half size 1
                      Throw{"FastLargeBlock", {2, 2, 2}, 120, true},      // 2.4 m a step
                      Throw{"ThinPlankFaceOn", {0.2f, 4, 4}, 15, true}),  // 0.3 m a step, half thickness 0.1
    [](const ::testing::TestParamInfo<Throw>& i) { return std::string(i.param.name); });

// A block that is kinematic is moved by hand and never swept.
TEST(ContinuousCollisionKinematicTest, KinematicBodiesAreNeverSwept) {
    Engine engine;
    PhysicsSystem::Get().SetGravity(Vec3(0));
    GameObject* block = MakeBox("Block", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, 1);
    block->GetComponent<Rigidbody>()->SetIsKinematic(true);
    const int before = gNumClampedCcdMotions;
    for (int i = 0; i < 10; ++i) {
        block->transform().SetPosition({float(i) * 3, 0, 0});
        Steps(engine, 1);
    }
    EXPECT_EQ(gNumClampedCcdMotions - before, 0);
}

// A sweep runs only where something the body could hit is near its path.
TEST(ContinuousCollisionGateTest, AFastBodyIsSweptOnlyNearWhatItCouldHit) {
    Engine engine;
    PhysicsSystem::Get().SetGravity(Vec3(0));
    MakeBox("Wall", {30, 0, 0}, {0.05f, 20, 20});
    GameObject* ball = MakeSphere("Ball", {0, 0, 0}, 0.1f, 1);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetSleepThreshold(0);
    rb->SetVelocity({60, 0, 0});  // 1.2 m a step: the wall is 25 steps away
    int before = gNumClampedCcdMotions;
    Steps(engine, 20);
    EXPECT_EQ(gNumClampedCcdMotions - before, 0) << "swept with nothing near";
    before = gNumClampedCcdMotions;
    Steps(engine, 10);
    EXPECT_GT(gNumClampedCcdMotions - before, 0) << "not swept at the wall";
    EXPECT_LT(ball->transform().position().x, 30) << "it passed through the wall";
}

// Bodies linked by a joint never touch, so they do not make each other swept.
TEST(ContinuousCollisionGateTest, LinkedBodiesDoNotMakeEachOtherSwept) {
    Engine engine;
    PhysicsSystem::Get().SetGravity(Vec3(0));
    GameObject* a = MakeBox("A", {0, 0, 0}, {2, 0.2f, 1}, 1);
    GameObject* b = MakeBox("B", {2, 0, 0}, {2, 0.2f, 1}, 1);
    auto* hinge = a->AddComponent<HingeJoint>();
    hinge->SetAxis({0, 0, 1});
    hinge->SetAnchor({1, 0, 0});
    hinge->SetConnectedBody(b->GetComponent<Rigidbody>());
    for (GameObject* o : {a, b}) {
        o->GetComponent<Rigidbody>()->SetSleepThreshold(0);
        o->GetComponent<Rigidbody>()->SetVelocity({0, 40, 0});  // 0.8 m a step, half thickness 0.1
    }
    const int before = gNumClampedCcdMotions;
    Steps(engine, 10);
    EXPECT_EQ(gNumClampedCcdMotions - before, 0);
    EXPECT_GT(a->transform().position().y, 5) << "the pair did not fly";
}

// A plank flying away from a thin wall is yanked back at it by a heavy body
// it is fixed to: its step, which the solve turns towards the wall, is
// still swept.
TEST(ContinuousCollisionGateTest, ABodyTheSolveTurnsIsStillSwept) {
    Engine engine;
    PhysicsSystem::Get().SetGravity(Vec3(0));
    MakeBox("Wall", {0.5f, 0, 0}, {0.05f, 20, 20});
    GameObject* plank = MakeBox("Plank", {0, 0, 0}, {0.1f, 4, 4}, 1);
    GameObject* heavy = MakeSphere("Heavy", {-3, 0, 0}, 0.5f, 100);
    heavy->AddComponent<FixedJoint>()->SetConnectedBody(plank->GetComponent<Rigidbody>());
    heavy->GetComponent<Rigidbody>()->SetVelocity({60, 0, 0});
    plank->GetComponent<Rigidbody>()->SetVelocity({-30, 0, 0});
    for (GameObject* o : {plank, heavy}) o->GetComponent<Rigidbody>()->SetSleepThreshold(0);
    Steps(engine, 1);
    EXPECT_GT(plank->GetComponent<Rigidbody>()->velocity().x, 0) << "the solve did not turn the plank";
    EXPECT_LT(plank->transform().position().x, 0.5f) << "the plank passed through the wall";
}

}  // namespace
}  // namespace zv
