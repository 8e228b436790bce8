#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/physics_system.h"
#include "engine/physics/spring_joint.h"
#include "physics_test_util.h"
#include "road_chain.h"

namespace zv {
namespace {

using test::MakeBox;
using test::MakeSphere;
using test::Steps;

TEST(JointTest, HingeChainPinnedAtBothEndsSpringsBackAndThrowsASphereUp) {
    struct Case {
        const char* name;
        float support;  // spring holding each block in place; 0: the bare chain
        float mostSag;
    };
    // Bullet's iterative solver lets a bare 25-link chain stretch and sag
    // by metres; springs under the blocks hold it near its place.
    const Case cases[] = {{"bare chain", 0, 5}, {"chain on springs", 100, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        test::ChainOptions options;
        options.support = c.support;
        auto blocks = test::MakeRoadChain(options);
        GameObject* middle = blocks[12];
        const Vec3 rest = middle->transform().position();
        GameObject* ball = MakeSphere("Runner", rest + Vec3(0, 0.75f, 0), 0.5f, 1);
        Rigidbody* runner = ball->GetComponent<Rigidbody>();
        runner->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
        Steps(engine, 150);
        const float settled = middle->transform().position().y;
        EXPECT_LT(rest.y - settled, c.mostSag);
        const float standY = ball->transform().position().y;
        // It rests on the chain near the middle block.
        EXPECT_GT(standY, settled + 0.7f);
        EXPECT_LT(standY, settled + 1.5f);

        Rigidbody* pushed = middle->GetComponent<Rigidbody>();
        for (int i = 0; i < 25; ++i) {
            pushed->AddForce({0, -400, 0});
            Steps(engine, 1);
        }
        EXPECT_LT(middle->transform().position().y, settled - 0.5f) << "the push did not bend the chain";
        float fastestUp = 0, highest = -1e9f;
        for (int i = 0; i < 150; ++i) {
            Steps(engine, 1);
            fastestUp = std::max(fastestUp, runner->velocity().y);
            highest = std::max(highest, ball->transform().position().y);
        }
        EXPECT_GT(fastestUp, 4) << "the road did not throw the runner";
        EXPECT_GT(highest, standY + 0.5f);
        // And it springs back to where it rested.
        Steps(engine, 400);
        EXPECT_NEAR(middle->transform().position().y, settled, c.support > 0 ? 0.05f : 0.6f);
    }
}

TEST(JointTest, FixedJointHoldsABodyToTheWorldAndToAnother) {
    Engine engine;
    GameObject* held = MakeBox("Held", {0, 5, 0}, {1, 1, 1}, 1);
    held->AddComponent<FixedJoint>();
    GameObject* hanger = MakeBox("Hanger", {0, 3.5f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    FixedJoint* link = hanger->AddComponent<FixedJoint>();
    link->SetConnectedBody(held->GetComponent<Rigidbody>());
    Steps(engine, 100);
    EXPECT_NEAR(held->transform().position().y, 5, 0.02f);
    EXPECT_NEAR(hanger->transform().position().y, 3.5f, 0.05f);
    EXPECT_TRUE(link->IsHolding());
}

TEST(JointTest, ReconnectingAtRunTimeHoldsTheNewBody) {
    Engine engine;
    GameObject* anchor = MakeBox("Anchor", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, 1);
    anchor->GetComponent<Rigidbody>()->SetIsKinematic(true);
    FixedJoint* joint = anchor->AddComponent<FixedJoint>();
    GameObject* first = MakeBox("First", {1, 5, 0}, {0.5f, 0.5f, 0.5f}, 1);
    GameObject* second = MakeBox("Second", {-1, 5, 0}, {0.5f, 0.5f, 0.5f}, 1);
    joint->SetConnectedBody(first->GetComponent<Rigidbody>());
    Steps(engine, 50);
    EXPECT_NEAR(first->transform().position().y, 5, 0.02f);
    EXPECT_LT(second->transform().position().y, 0);  // free: fell

    second->transform().SetPosition({-1, 5, 0});
    second->GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
    joint->SetConnectedBody(second->GetComponent<Rigidbody>());
    Steps(engine, 50);
    EXPECT_NEAR(second->transform().position().y, 5, 0.02f);
    EXPECT_LT(first->transform().position().y, 0);  // let go: fell
    EXPECT_EQ(joint->connectedBody(), second->GetComponent<Rigidbody>());
}

TEST(JointTest, AJointWhoseConnectedBodyIsDestroyedLetsGo) {
    Engine engine;
    // A hinge on the falling block, connected to a pinned one.
    GameObject* pinned = MakeBox("Pinned", {0, 5, 0}, {1, 1, 1}, 1);
    pinned->AddComponent<FixedJoint>();
    GameObject* swinging = MakeBox("Swinging", {1, 5, 0}, {1, 1, 1}, 1);
    HingeJoint* hinge = swinging->AddComponent<HingeJoint>();
    hinge->SetAxis({0, 0, 1});
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->SetConnectedBody(pinned->GetComponent<Rigidbody>());
    // And a block hanging from the pinned one by a fixed joint on the pinned side.
    GameObject* hanging = MakeBox("Hanging", {0, 3.9f, 0}, {1, 1, 1}, 1);
    FixedJoint* holder = pinned->AddComponent<FixedJoint>();
    holder->SetConnectedBody(hanging->GetComponent<Rigidbody>());
    Steps(engine, 30);
    EXPECT_GT(swinging->transform().position().y, 3.5f);  // swings below its pivot, still held
    EXPECT_NEAR(hanging->transform().position().y, 3.9f, 0.05f);
    ASSERT_TRUE(hinge->IsHolding());
    const float hangingY = hanging->transform().position().y;

    Destroy(pinned);
    Steps(engine, 50);
    EXPECT_FALSE(hinge->IsHolding());
    EXPECT_EQ(hinge->connectedBody(), nullptr);
    // Fell freely for a second (4.9 m), held by nothing.
    EXPECT_LT(swinging->transform().position().y, 0);
    EXPECT_NEAR(hanging->transform().position().y, hangingY - 0.5f * 9.81f * 1.0f, 0.2f);
    // Still let go: a lost connected body does not pin the joint to the world.
    Steps(engine, 10);
    EXPECT_FALSE(hinge->IsHolding());
}

TEST(JointTest, HingeLimitsKeepTheAngle) {
    Engine engine;
    GameObject* door = MakeBox("Door", {1, 5, 0}, {2, 0.2f, 0.2f}, 1);
    HingeJoint* hinge = door->AddComponent<HingeJoint>();
    hinge->SetAxis({0, 0, 1});
    hinge->SetAnchor({-1, 0, 0});
    hinge->SetUseLimits(true);
    hinge->SetLimits({-30, 30, 0});
    Steps(engine, 150);
    EXPECT_NEAR(hinge->angle(), -30, 3);
    // The free end hangs at 30 degrees below the horizontal.
    EXPECT_NEAR(door->transform().position().y, 5 - std::sin(30 * kDeg2Rad), 0.05f);
}

TEST(JointTest, SpringsStretchAsStiffnessSaysAndHingeSpringsTurnBack) {
    Engine engine;
    struct Case {
        float spring, mass, stretch;  // stretch = m g / k while the stiffness is within the stable limit
    };
    const Case cases[] = {{100, 1, 9.81f / 100}, {400, 2, 2 * 9.81f / 400}, {50, 0.5f, 0.5f * 9.81f / 50}};
    std::vector<GameObject*> hung;
    for (size_t i = 0; i < std::size(cases); ++i) {
        GameObject* b = MakeBox("Hung" + std::to_string(i), {3.0f * float(i), 5, 0}, {0.5f, 0.5f, 0.5f}, cases[i].mass);
        SpringJoint* s = b->AddComponent<SpringJoint>();
        s->SetSpring(cases[i].spring);
        s->SetDamper(5 * cases[i].mass);
        hung.push_back(b);
    }
    GameObject* arm = MakeBox("Arm", {11, 5, 0}, {2, 0.2f, 0.2f}, 1);
    arm->GetComponent<Rigidbody>()->SetUseGravity(false);
    HingeJoint* hinge = arm->AddComponent<HingeJoint>();
    hinge->SetAxis({0, 0, 1});
    hinge->SetAnchor({-1, 0, 0});
    hinge->SetUseSpring(true);
    hinge->SetSpring({20, 5, 0});  // about half the damping that would stop it dead
    Steps(engine, 200);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(hung[i]->transform().position().y, 5 - cases[i].stretch, 0.01f) << "case " << i;
    }
    EXPECT_NEAR(hinge->angle(), 0, 0.5f);
    arm->GetComponent<Rigidbody>()->SetAngularVelocity({0, 0, 5});
    Steps(engine, 5);
    EXPECT_GT(std::abs(hinge->angle()), 5);
    Steps(engine, 300);
    EXPECT_NEAR(hinge->angle(), 0, 0.5f);
    // A hinge spring with a target holds that angle.
    hinge->SetSpring({20, 5, 30});
    Steps(engine, 300);
    EXPECT_NEAR(hinge->angle(), 30, 0.5f);
}

}  // namespace
}  // namespace zv
