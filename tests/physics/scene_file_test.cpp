/*
 * Loads scenes from JSON text and checks what becomes of their physics components and settings. A
 * valid scene is loaded first, its values are read back through the live components, and then it
 * is simulated to show that the joints, contacts and constraints act. The other tests cover the
 * two ways bad input is handled: a bad component value fails the load with an error text, while a
 * bad physics setting is logged and the load still succeeds. Each test makes its own Engine before
 * loading, and the physics and time settings are then read through static calls.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/scene.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/spring_joint.h"
#include "engine/physics/trajectory_predictor.h"
#include "physics_test_util.h"

namespace zv {
namespace {

// Every physics component and field, as a scene file declares them.
const char* kScene = R"({
  "name": "PhysicsScene",
  "settings": {"physics": {"gravity": [0, -20, 0], "fixedTimestep": 0.01, "solverIterations": 15}},
  "objects": [
    {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [40, 1, 4], "center": [0, 0, 0], "friction": 0.4,
                     "bounciness": 0.1, "layer": 2}]},
    {"name": "Volume", "tag": "Finish", "position": [10, 1, 0],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 2]}]},
    {"name": "Runner", "tag": "Player", "position": [0, 3, 0],
     "components": [
       {"type": "Rigidbody", "mass": 2, "drag": 0.1, "angularDrag": 0.5, "useGravity": true, "isKinematic": false,
        "constraints": ["FreezePositionZ", "FreezeRotation"], "sleepThreshold": 0, "velocity": [1, 0, 0],
        "angularVelocity": [0, 0, 0]},
       {"type": "SphereCollider", "radius": 0.5},
       {"type": "TrajectoryPredictor", "stepSize": 0.05, "iterationLimit": 50, "collisionMask": -1,
        "testCollisions": true, "hitTriggers": false, "radius": 0, "drawDebugLine": true,
        "debugLineDuration": 0.1, "lineColor": "#ff8800", "lineWidth": 0.05}
     ]},
    {"name": "Pole", "position": [-5, 2, 0],
     "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 1, "center": [0, 0.5, 0]}]},
    {"name": "A", "position": [5, 5, 0],
     "components": [{"type": "Rigidbody", "constraints": 126}, {"type": "BoxCollider"},
                    {"type": "FixedJoint", "anchor": [0, 0, 0], "enableCollision": false}]},
    {"name": "B", "position": [6, 5, 0],
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"},
                    {"type": "HingeJoint", "connectedBody": "A", "axis": [0, 0, 1], "anchor": [-0.5, 0, 0],
                     "autoConfigureConnectedAnchor": true, "useSpring": true,
                     "spring": {"spring": 50, "damper": 1, "targetPosition": 0},
                     "useLimits": true, "limits": {"min": -45, "max": 45, "bounciness": 0}}]},
    {"name": "C", "position": [8, 5, 0],
     "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"},
                    {"type": "SpringJoint", "spring": 100, "damper": 2}]}
  ]
})";

// Values are compared before any frame runs, so they show what the loader set and not what the
// simulation made of it.
TEST(SceneFileTest, DeclaresEveryPhysicsComponentAndItsSettings) {
    Engine engine;
    std::string error;
    // This has to stop the test on failure: the lines below dereference what Find and GetComponent
    // return without a null check.
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "PhysicsScene", nlohmann::json::parse(kScene), error)) << error;
    EXPECT_EQ(Physics::gravity(), Vec3(0, -20, 0));
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
    EXPECT_EQ(PhysicsSystem::Get().solverIterations(), 15);

    auto* runner = engine.Find("Runner")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(runner->mass(), 2);
    EXPECT_FLOAT_EQ(runner->drag(), 0.1f);
    // The list of names in the scene is combined into one mask. Object A gives its constraints as
    // a plain number instead, so both spellings are loaded here.
    EXPECT_EQ(runner->constraints(), RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
    // This holds only until the first step, since gravity and drag then change the velocity.
    EXPECT_EQ(runner->velocity(), Vec3(1, 0, 0));
    auto* tp = engine.Find("Runner")->GetComponent<TrajectoryPredictor>();
    EXPECT_EQ(tp->iterationLimit, 50);
    // Two hex digits make one channel: ff is 255/255 = 1, 88 is 136/255, 00 is 0. With no alpha
    // digits in the text, alpha comes out as 1.
    EXPECT_EQ(tp->lineColor, Color(1, 0x88 / 255.0f, 0, 1));
    auto* ground = engine.Find("Ground")->GetComponent<BoxCollider>();
    EXPECT_EQ(ground->size(), Vec3(40, 1, 4));
    EXPECT_EQ(ground->layer(), 2);
    EXPECT_TRUE(engine.Find("Volume")->GetComponent<Collider>()->isTrigger());
    auto* hinge = engine.Find("B")->GetComponent<HingeJoint>();
    // The scene names the connected body by its object, and the joint ends up with that object's
    // Rigidbody.
    EXPECT_EQ(hinge->connectedBody(), engine.Find("A")->GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(hinge->spring().spring, 50);
    EXPECT_FLOAT_EQ(hinge->limits().min, -45);
    EXPECT_FLOAT_EQ(engine.Find("C")->GetComponent<SpringJoint>()->spring(), 100);
    EXPECT_EQ(engine.Find("Pole")->GetComponent<CapsuleCollider>()->height(), 3);

    // And it runs: A is frozen in place, B hangs from it, C hangs on its spring.
    engine.RunFrames(60);
    EXPECT_TRUE(hinge->IsHolding());
    EXPECT_NEAR(engine.Find("A")->transform().position().y, 5, 1e-4f);
    // B's anchor lies 0.5 to the left of its centre, so the pivot is at (5.5, 5). Turning about
    // it, the centre can sink to 4.5 at the lowest, or about 4.65 at the 45 degree limit. Below 5
    // shows that it swings, and above 4 that it is still held.
    EXPECT_LT(engine.Find("B")->transform().position().y, 5);
    EXPECT_GT(engine.Find("B")->transform().position().y, 4);
    // The ground's centre is at -0.5 and it is 1 high, so its top is at 0 and a sphere of radius
    // 0.5 rests with its centre at 0.5.
    EXPECT_NEAR(engine.Find("Runner")->transform().position().y, 0.5f, 0.05f);
    // Exact equality is meant: with FreezePositionZ there must be no drift at all.
    EXPECT_EQ(engine.Find("Runner")->transform().position().z, 0);
}

// A bad component value must fail the whole load, and the error must name both the object and the
// problem.
TEST(SceneFileTest, BadPhysicsValuesAreNamed) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // The expected texts are fragments, looked for anywhere in the error, so wording around them
    // may change freely.
    const Case cases[] = {
        {R"({"type": "Rigidbody", "constraints": ["FreezeEverything"]})", "unknown constraint 'FreezeEverything'"},
        {R"({"type": "Rigidbody", "constraints": -3})", "expected a number, a constraint name"},
        {R"({"type": "Rigidbody", "mass": "heavy"})", "field 'mass': expected a number"},
        {R"({"type": "BoxCollider", "size": [1, 2]})", "field 'size': expected a list of 3 numbers"},
        {R"({"type": "HingeJoint", "limits": {"min": 10, "max": -10}})", "'min' is greater than 'max'"},
        {R"({"type": "HingeJoint", "spring": {"stiffness": 3}})", "unknown key 'stiffness'"},
        {R"({"type": "HingeJoint", "connectedBody": "Nowhere"})", "no object at path 'Nowhere'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // A new engine for each case keeps a failed load from affecting the next one.
        Engine engine;
        // The case's component becomes the single component of an object called Thing. Malformed
        // JSON would make parse throw here, so the cases must be valid JSON with wrong contents.
        auto doc = nlohmann::json::parse(std::string(R"({"objects": [{"name": "Thing", "components": [)") +
                                         c.component + "]}]}");
        std::string error;
        EXPECT_FALSE(engine.Scenes().LoadNowFromJson(engine, "Broken", doc, error));
        EXPECT_NE(error.find("Thing"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Unlike component values, bad settings do not fail the load: each is logged and skipped on its
// own.
TEST(SceneFileTest, BadPhysicsSettingsAreReportedAndDefaultsKept) {
    Engine engine;
    // The capture must exist before the load, or the messages checked below would be missed.
    ScopedLogCapture log;
    auto doc = nlohmann::json::parse(R"({"settings": {"physics": {"gravity": [0, "down", 0], "fixedTimestep": 0,
                                         "solverIterations": 12, "wind": 3}}, "objects": []})");
    PhysicsSystem::Get();  // present before the load, as in a running game
    std::string error;
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "Settings", doc, error)) << error;
    EXPECT_TRUE(log->ContainsSubstring("physics: 'gravity': expected a list of 3 numbers"));
    EXPECT_TRUE(log->ContainsSubstring("physics: 'fixedTimestep': expected seconds from 0.001 to 0.5"));
    EXPECT_TRUE(log->ContainsSubstring("physics: unknown key 'wind'"));
    // One bad element rejects the whole vector; the two valid zeros are not applied by themselves.
    EXPECT_EQ(Physics::gravity(), PhysicsDefaults::kGravity);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    // The valid key takes effect although its neighbours were refused.
    EXPECT_EQ(PhysicsSystem::Get().solverIterations(), 12);

    // A scene without physics settings goes back to the defaults.
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "Plain", nlohmann::json::parse(R"({"objects": []})"), error));
    // The 12 set by the previous scene must not carry over into this one.
    EXPECT_EQ(PhysicsSystem::Get().solverIterations(), PhysicsDefaults::kSolverIterations);
}

}  // namespace
}  // namespace zv
