#include <gtest/gtest.h>

#include "engine/core/time.h"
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
