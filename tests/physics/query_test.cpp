/*
 * Puts overlap, ray and sphere-cast queries to one small scene and compares the colliders found by
 * name. The fixture builds the scene afresh for each test: five shapes around the origin and a box
 * ten units away along z. Expected lists follow the order the objects were made in, so reordering
 * SetUp changes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "physics_test_util.h"

namespace zv {
namespace {

using test::MakeBox;
using test::MakeSphere;
using test::Steps;

// Keeps the order and any repeats, so a comparison also catches a wrong order or a collider
// reported twice.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->name());
    return out;
}

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Made in a jumbled order of x on purpose; the answer follows the order of making.
        MakeBox("B3", {3, 0, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>()->SetIsKinematic(true);
        MakeSphere("S0", {0, 0, 0}, 0.5f);
        MakeBox("B1", {1.4f, 0, 0}, {1, 1, 1});  // face at x = 0.9
        GameObject* trig = MakeBox("T2", {0, 2.2f, 0}, {1, 1, 1});
        trig->GetComponent<BoxCollider>()->SetIsTrigger(true);
        GameObject* cap = engine.CreateObject("C4");
        cap->transform().SetPosition({-2.4f, 0, 0});
        // Its half length is 1, so the other cap ends at x = -3.4, where the ray test expects its
        // hit.
        cap->AddComponent<CapsuleCollider>()->SetDirection(0);  // along x: reaches to x = -1.4
        MakeBox("Far", {0, 0, 10}, {1, 1, 1});
    }
    // Built before SetUp runs, which the helpers need because they create objects through
    // Engine::Get().
    Engine engine;
};

TEST_F(QueryTest, OverlapSphereFindsExactlyTheCollidersInRangeInAStableOrder) {
    struct Case {
        Vec3 center;
        float radius;
        std::vector<std::string> expected;
    };
    // B3's near face is at 3 - 0.5 = 2.5, so only radius 2.6 reaches it, and it then comes first
    // because it was made first. Far begins at z = 9.5, exactly 0.5 from z = 9.
    const Case cases[] = {
        {{0, 0, 0}, 0.1f, {"S0"}},
        {{0, 0, 0}, 0.89f, {"S0"}},  // B1's face is at 0.9
        {{0, 0, 0}, 0.91f, {"S0", "B1"}},
        {{0, 0, 0}, 1.45f, {"S0", "B1", "C4"}},  // capsule cap at -1.4; trigger bottom at 1.7
        {{0, 0, 0}, 1.75f, {"S0", "B1", "T2", "C4"}},
        {{0, 0, 0}, 2.6f, {"B3", "S0", "B1", "T2", "C4"}},
        {{0, 0, 5}, 1.0f, {}},
        {{0, 0, 9}, 0.5f, {"Far"}},  // touching counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " at z " << c.center.z);
        EXPECT_EQ(Names(Physics::OverlapSphere(c.center, c.radius)), c.expected);
    }
    // The same question, asked again after the world has stepped, gives the same answer.
    Steps(engine, 3);
    // B3 is the one rigidbody here and is kinematic, so gravity does not carry it out of range.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.6f)), (std::vector<std::string>{"B3", "S0", "B1", "T2", "C4"}));
}

TEST_F(QueryTest, OverlapSphereHonoursTriggerChoiceAndLayers) {
    // T2's bottom at 1.7 is within 1.75, so only the trigger choice leaves it out.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.75f, Physics::kAllLayers, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"S0", "B1", "C4"}));
    engine.Find("B1")->GetComponent<Collider>()->SetLayer(3);
    // Radius 1 reaches just S0 and B1, so the mask and its complement must split the pair.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 3)), (std::vector<std::string>{"B1"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, ~(1 << 3))), (std::vector<std::string>{"S0"}));
}

TEST_F(QueryTest, OverlapSphereSeesObjectsMadeAndMovedThisFrame) {
    GameObject* late = MakeBox("Late", {0, -5, 0}, {1, 1, 1});
    // No frame runs between the changes and the queries in this test, so each query must see the
    // last change at once.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, -5, 0}, 0.1f)), (std::vector<std::string>{"Late"}));
    late->transform().SetPosition({0, -8, 0});
    EXPECT_TRUE(Physics::OverlapSphere({0, -5, 0}, 0.1f).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere({0, -8, 0}, 0.1f)), (std::vector<std::string>{"Late"}));
    late->SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, -8, 0}, 0.1f).empty());
}

TEST_F(QueryTest, RaycastAndSphereCastFindTheNearestCollider) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, &hit));
    // The same line passes through S0, B1 and B3 further on.
    EXPECT_EQ(hit.collider->name(), "C4");
    EXPECT_NEAR(hit.point.x, -2.4f - 1.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 10 - 3.4f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);

    // Triggers are hit by default and skipped on request.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->name(), "T2");
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit, Physics::kInfinity, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "S0");
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);

    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit, 5));  // too short
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, &hit));      // no direction

    // A fat sphere moving along y = 0.8 grazes S0's top where a ray misses it.
    EXPECT_FALSE(
        Physics::Raycast({0, 0.8f, -5}, {0, 0, 1}, &hit, 8, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(Physics::SphereCast({0, 0.8f, -5}, 0.4f, {0, 0, 1}, &hit, 8, Physics::kAllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "S0");
    // The surfaces touch when the centres are 0.5 + 0.4 = 0.9 apart: at z = -sqrt(0.81 - 0.64),
    // about -0.41, after some 4.59 of travel.
    EXPECT_LT(hit.distance, 5);
}

}  // namespace
}  // namespace zv
