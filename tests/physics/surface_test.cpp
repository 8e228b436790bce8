#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "physics_test_util.h"

namespace zv {
namespace {

using test::MakeBox;
using test::Steps;

// How fast a block sliding on a floor slows down, in units of gravity: the
// friction the two colliders share.
float SlidingFriction(float blockFriction, float floorFriction) {
    Engine engine;
    GameObject* floor = MakeBox("Floor", {0, -0.5f, 0}, {200, 1, 20});
    floor->GetComponent<BoxCollider>()->SetFriction(floorFriction);
    GameObject* block = MakeBox("Block", {0, 0.5f, 0}, {1, 1, 1}, 1);
    block->GetComponent<BoxCollider>()->SetFriction(blockFriction);
    Rigidbody* rb = block->GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(engine, 10);  // settle on the floor
    rb->SetVelocity({8, 0, 0});
    Steps(engine, 1);
    const float before = rb->velocity().x;
    Steps(engine, 10);  // 0.2 s, still sliding at every friction below
    return (before - rb->velocity().x) / 0.2f / -Physics::gravity().y;
}

TEST(SurfaceTest, TwoCollidersInContactShareTheMeanOfTheirFriction) {
    struct Case {
        float block, floor;
    };
    // Unequal pairs tell the mean from the larger, the smaller and the product.
    for (Case c : {Case{0.2f, 0.8f}, Case{0.0f, 1.0f}, Case{0.9f, 0.3f}, Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << "block " << c.block << ", floor " << c.floor);
        const float shared = 0.5f * (c.block + c.floor);
        EXPECT_NEAR(SlidingFriction(c.block, c.floor), shared, 0.05f);
    }
}

}  // namespace
}  // namespace zv
