#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "physics_test_util.h"

namespace zv {
namespace {

using test::MakeBox;
using test::MakeSphere;
using test::Steps;

TEST(RigidbodyTest, FallsAsGravitySays) {
    Engine engine;
    GameObject* ball = MakeSphere("Ball", {0, 100, 0}, 0.5f, 1);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    Steps(engine, 50);  // one second
    // Bullet integrates velocity first, then position (semi-implicit Euler).
    const float dt = 0.02f, g = -9.81f;
    float v = 0, y = 100;
    for (int i = 0; i < 50; ++i) {
        v += g * dt;
        y += v * dt;
    }
    EXPECT_NEAR(rb->velocity().y, v, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, y, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, 100 + 0.5f * g * 1.0f, 0.1f);  // close to the exact parabola
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

using test::MakeBox;
using test::MakeSphere;
using test::Steps;

TEST(RigidbodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expectedDv;  // after one step, for 6 units of push on a 2 kg body
    };
    const float dt = 0.02f;
    const Case cases[] = {
        {ForceMode::Force, 6 / 2.0f * dt},
        {ForceMode::Acceleration, 6 * dt},
        {ForceMode::Impulse, 6 / 2.0f},
        {ForceMode::VelocityChange, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Engine engine;
        GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 2);
        Rigidbody* rb = box->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        Steps(engine, 1);
        rb->AddForce({6, 0, 0}, c.mode);
        Steps(engine, 1);
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-5f);
        // A push lasts one step.
        Steps(engine, 1);
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-5f);
    }
}

TEST(RigidbodyTest, ForcesFromFramesWithoutAStepAddUpForTheNextStep) {
    Engine engine;
    GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 1);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    engine.Frame(0.02f);
    rb->AddForce({10, 0, 0});
    engine.Frame(0.01f);  // no step
    rb->AddForce({10, 0, 0});
    engine.Frame(0.01f);  // one step with both pushes
    EXPECT_NEAR(rb->velocity().x, 20 * 0.02f, 1e-5f);
}

TEST(RigidbodyTest, ASleepingBodyWakesWhenPushedOrWhenItsSupportGoes) {
    Engine engine;
    GameObject* floor = MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, 1);
    floor->GetComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* box = MakeBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    Steps(engine, 300);  // still for long enough (2 s for the floor, then 2 s for the box): asleep
    ASSERT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 50}, ForceMode::Force);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(engine, 1);
    EXPECT_GT(rb->velocity().z, 0.5f);
    Steps(engine, 300);
    ASSERT_TRUE(rb->IsSleeping());
    // A zero velocity leaves it asleep; a real one wakes it.
    rb->SetVelocity(Vec3(0));
    EXPECT_TRUE(rb->IsSleeping());
    Destroy(floor);
    Steps(engine, 30);
    EXPECT_LT(box->transform().position().y, -0.5f) << "the box stayed asleep in mid-air";
}

TEST(RigidbodyTest, KinematicBodiesMoveByHandAndPushOthers) {
    Engine engine;
    GameObject* pusher = MakeBox("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1);
    Rigidbody* k = pusher->GetComponent<Rigidbody>();
    k->SetIsKinematic(true);
    k->AddForce({0, 1000, 0});  // forces and gravity do not act on it
    MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 4});
    GameObject* box = MakeBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Steps(engine, 20);
    EXPECT_EQ(pusher->transform().position(), Vec3(-2, 0.5f, 0));
    for (int i = 0; i < 50; ++i) {
        pusher->transform().Translate({0.05f, 0, 0}, Space::World);
        Steps(engine, 1);
    }
    EXPECT_GT(box->transform().position().x, 1.0f);
    // Back to dynamic at run time: gravity takes it.
    pusher->transform().SetPosition({-5, 5, 0});
    k->SetIsKinematic(false);
    Steps(engine, 25);
    EXPECT_NEAR(pusher->transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.05f);
}

// Steps in which nothing but the simulation moved skip looking for moved
// bodies; a move by hand, or by a body above, must still be seen.
TEST(RigidbodyTest, MovesByHandOrByABodyAboveAreSeenAfterQuietSteps) {
    Engine engine;
    PhysicsSystem::Get().SetGravity(Vec3(0));
    GameObject* still = MakeBox("Still", {0, 0, 0}, {1, 1, 1}, 1);
    GameObject* parent = MakeBox("Parent", {10, 0, 0}, {1, 1, 1}, 1);
    GameObject* rider = MakeBox("Rider", {10, -2, 0}, {1, 1, 1}, 1);
    rider->GetComponent<Rigidbody>()->SetIsKinematic(true);
    parent->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    Steps(engine, 10);
    still->transform().SetPosition({0, 3, 0});
    Steps(engine, 1);
    EXPECT_NEAR(still->GetComponent<Rigidbody>()->position().y, 3, 1e-5f);
    // Made a child between quiet steps: it rides along from then on.
    rider->transform().SetParent(&parent->transform());
    const float below = parent->transform().position().y - rider->transform().position().y;
    Steps(engine, 10);
    // A kinematic body is placed at the start of a step: one step behind.
    const float top = parent->GetComponent<Rigidbody>()->position().y;
    const float stepBehind = 5 * 0.02f;
    EXPECT_NEAR(top, 21 * stepBehind, 1e-3f);
    EXPECT_NEAR(rider->GetComponent<Rigidbody>()->position().y, top - below - stepBehind, 1e-3f);
}

TEST(RigidbodyTest, ConstraintsFreezeTheirAxes) {
    Engine engine;
    MakeBox("Ramp", {0, -1, 0}, {10, 1, 10})->transform().SetEulerAngles({0, 0, 20});
    GameObject* ball = MakeSphere("Ball", {0, 1, 0}, 0.5f, 1);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    rb->AddForce({5, 0, 5}, ForceMode::VelocityChange);
    Steps(engine, 50);
    EXPECT_EQ(ball->transform().position().x, 0);
    EXPECT_GT(ball->transform().position().z, 1);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0, 1e-6f);
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    const Vec3 held = ball->transform().position();
    rb->SetVelocity({3, 3, 3});
    Steps(engine, 20);
    EXPECT_EQ(ball->transform().position(), held);
}

TEST(RigidbodyTest, DragSlowsAsExpAndGravityCanBeSwitchedOff) {
    Engine engine;
    GameObject* ball = MakeSphere("Ball", {0, 0, 0}, 0.5f, 1);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(2);
    rb->SetVelocity({10, 0, 0});
    Steps(engine, 50);
    EXPECT_NEAR(rb->velocity().x, 10 * std::exp(-2.0f), 1e-3f);
    EXPECT_EQ(rb->velocity().y, 0);
    rb->SetDrag(0);
    rb->SetUseGravity(true);
    Steps(engine, 50);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
}

TEST(RigidbodyTest, BadValuesAreRefusedOrKeptSane) {
    Engine engine;
    ScopedLogCapture log;
    GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 1);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    rb->SetMass(0);  // a body always has some mass
    EXPECT_GT(rb->mass(), 0);
    rb->SetMass(-4);
    EXPECT_GT(rb->mass(), 0);
    rb->SetMass(3);
    rb->SetVelocity({NAN, 0, 0});
    EXPECT_TRUE(log->ContainsSubstring("velocity must be finite"));
    rb->AddForce({INFINITY, 0, 0});
    Steps(engine, 5);
    EXPECT_TRUE(std::isfinite(box->transform().position().x));
    EXPECT_FLOAT_EQ(rb->mass(), 3);
    // Still simulated with a tiny mass: it falls like anything else.
    rb->SetMass(0);
    Steps(engine, 5);
    EXPECT_LT(rb->velocity().y, -0.5f);
}

}  // namespace
}  // namespace zv
