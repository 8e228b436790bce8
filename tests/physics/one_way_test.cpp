#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "physics_test_util.h"

namespace zv {
namespace {

using test::MakeBox;
using test::MakeSphere;
using test::Steps;

class Counter : public Component {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
    void OnTriggerExit(Collider*) override { ++exits; }
};

struct Flight {
    float highest = -1e9f;
    float finalY = 0;
    int enters = 0, exits = 0;
};

// A ball thrown up from below a ledge (top at y = 5) that has a trigger
// volume on top of it, like a step road's landing volume.
Flight ThrowThroughLedge(bool oneWay, float speed = 14) {
    Engine engine;
    engine.GetOrAddSystem<PhysicsSystem>();
    Physics::SetGravity(Vec3(0, -10, 0));
    GameObject* ledge = MakeBox("Ledge", Vec3(0, 4, 0), Vec3(6, 2, 2));
    ledge->GetComponent<Collider>()->SetOneWay(oneWay);
    GameObject* volume = MakeBox("Volume", Vec3(0, 4.5f, 0), Vec3(6, 3, 2));
    volume->GetComponent<Collider>()->SetIsTrigger(true);
    volume->GetComponent<Collider>()->SetOneWay(oneWay);
    auto* counter = volume->AddComponent<Counter>();
    GameObject* ball = MakeSphere("Ball", Vec3(0, 0, 0), 0.5f, 1);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                       RigidbodyConstraints::FreezeRotation);
    Steps(engine, 1);
    rb->SetVelocity(Vec3(0, speed, 0));
    Flight f;
    for (int i = 0; i < 400; ++i) {
        Steps(engine, 1);
        f.highest = std::max(f.highest, ball->transform().position().y);
    }
    f.finalY = ball->transform().position().y;
    f.enters = counter->enters;
    f.exits = counter->exits;
    return f;
}

TEST(OneWayTest, ABodyRisesThroughAOneWayLedgeAndLandsOnItsTop) {
    const Flight f = ThrowThroughLedge(true);
    EXPECT_GT(f.highest, 9.0f);          // 14 m/s rises about 9.8 m: nothing stopped it
    EXPECT_NEAR(f.finalY, 5.5f, 0.15f);  // resting on the top
    EXPECT_EQ(f.enters, 1);              // the volume saw it come down, not go up
    EXPECT_EQ(f.exits, 0);
}

// Fast enough to be swept (it moves more than half its size in a step):
// the sweep and its predicted contacts obey the same rule.
TEST(OneWayTest, AFastBodyRisesThroughAOneWayLedgeAndLandsOnItsTop) {
    const Flight f = ThrowThroughLedge(true, 30);
    EXPECT_GT(f.highest, 40.0f);  // 30 m/s rises 45 m
    EXPECT_NEAR(f.finalY, 5.5f, 0.15f);
    EXPECT_EQ(f.enters, 1);
}

TEST(OneWayTest, AnOrdinaryLedgeStopsTheBodyFromBelow) {
    const Flight f = ThrowThroughLedge(false);
    EXPECT_LT(f.highest, 3.0f);  // struck the underside
    EXPECT_LT(f.finalY, 3.0f);
}

}  // namespace
}  // namespace zv
