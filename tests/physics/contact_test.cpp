#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "physics_test_util.h"
#include "tests/support/registered_types.h"

namespace zv {
namespace {

using test::MakeBox;
using test::MakeSphere;
using test::Steps;

// Writes every contact and trigger call it gets as "Event:OtherObject".
class ContactLog : public Component {
public:
    static inline std::vector<std::string> lines;
    static inline std::vector<Collision> collisions;
    void OnTriggerEnter(Collider* other) override { lines.push_back(name() + " TriggerEnter " + other->name()); }
    void OnTriggerExit(Collider* other) override { lines.push_back(name() + " TriggerExit " + other->name()); }
    void OnCollisionEnter(const Collision& c) override {
        lines.push_back(name() + " CollisionEnter " + c.gameObject->name);
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override {
        lines.push_back(name() + " CollisionStay " + c.gameObject->name);
    }
    void OnCollisionExit(const Collision& c) override {
        lines.push_back(name() + " CollisionExit " + c.gameObject->name);
    }
};
void RegisterContactLogType() { RegisterType<ContactLog>("ContactLog"); }
const bool contactLogRegistered = test::RegisterBeforeTests({RegisterContactLogType});

int Count(const std::string& line) {
    int n = 0;
    for (auto& l : ContactLog::lines) n += l == line;
    return n;
}

class ContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContactLog::lines.clear();
        ContactLog::collisions.clear();
    }
    Engine engine;
};

// A static trigger volume and a sphere thrown through it, no gravity.
struct Crossing {
    GameObject* volume;
    GameObject* ball;
};
Crossing ThrowThroughVolume() {
    GameObject* volume = MakeBox("Volume", {0, 0, 0}, {2, 2, 2});
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    volume->AddComponent<ContactLog>();
    GameObject* ball = MakeSphere("Ball", {-3, 0, 0}, 0.25f, 1);
    ball->AddComponent<ContactLog>();
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({5, 0, 0});
    return {volume, ball};
}

TEST_F(ContactTest, TriggerEntersAndExitsOnceForBothObjects) {
    ThrowThroughVolume();
    Steps(engine, 100);  // 10 units: in at x = -1.25, out at 1.25
    EXPECT_EQ(Count("Volume TriggerEnter Ball"), 1);
    EXPECT_EQ(Count("Ball TriggerEnter Volume"), 1);
    EXPECT_EQ(Count("Volume TriggerExit Ball"), 1);
    EXPECT_EQ(Count("Ball TriggerExit Volume"), 1);
    EXPECT_EQ(ContactLog::lines.size(), 4u);
    // Triggers never collide: the ball went straight on at full speed.
    EXPECT_NEAR(engine.Find("Ball")->GetComponent<Rigidbody>()->velocity().x, 5, 1e-4f);
}

// A finish volume like the road game's (a thin wall 2 wide and 400 tall) and
// the runner (a sphere of radius 0.5, with gravity) passing it in ways that
// keep one overlap for many steps: told once in, once out.
TEST_F(ContactTest, ARunnerSlidingAlongOrFallingThroughAVolumeOverlapsItOnce) {
    struct Case {
        const char* how;
        Vec3 start, velocity;
        bool gravity;
        int steps;
    };
    const Case cases[] = {
        // Half in through the near face, sliding down along it and then up.
        {"sliding down the face", {-1.2f, 210, 0}, {0, -20, 0}, false, 1100},
        {"sliding up the face", {-1.2f, -210, 0}, {0, 20, 0}, false, 1100},
        // Along the face horizontally (across the wall's depth).
        {"sliding across the face", {-1.3f, 0, -8}, {0, 0, 4}, false, 300},
        // Wholly inside, falling under gravity from above the top to below the bottom.
        {"falling through", {0, 202, 0}, {0, 0, 0}, true, 900},
        {"falling through near the face", {-0.8f, 202, 0}, {0, 0, 0}, true, 900},
        // Running along +x through the wall at the runner's speed.
        {"running through", {-3, 0, 0}, {2, 0, 0}, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ContactLog::lines.clear();
        GameObject* finish = MakeBox("Finish", {0, 0, 0}, {2, 400, 10});
        finish->GetComponent<BoxCollider>()->SetIsTrigger(true);
        finish->AddComponent<ContactLog>();
        GameObject* runner = MakeSphere("Runner", c.start, 0.5f, 0.01f);
        runner->AddComponent<ContactLog>();
        Rigidbody* rb = runner->GetComponent<Rigidbody>();
        rb->SetUseGravity(c.gravity);
        rb->SetVelocity(c.velocity);
        Steps(engine, c.steps);
        EXPECT_EQ(Count("Finish TriggerEnter Runner"), 1);
        EXPECT_EQ(Count("Runner TriggerEnter Finish"), 1);
        EXPECT_EQ(Count("Finish TriggerExit Runner"), 1);
        EXPECT_EQ(Count("Runner TriggerExit Finish"), 1);
        engine.DestroyImmediate(finish);
        engine.DestroyImmediate(runner);
    }
}

// A trigger overlaps what its shape overlaps: just inside or just outside a
// face, a box's edge, wholly inside, and a capsule lying across an edge.
TEST_F(ContactTest, ATriggerOverlapIsTheOverlapOfTheShapes) {
    struct Case {
        const char* what;
        Vec3 at;
        bool capsule;
        bool overlaps;
    };
    const Case cases[] = {
        {"sphere 0.05 into the face", {-1.45f, 0, 0}, false, true},
        {"sphere 0.05 short of the face", {-1.55f, 0, 0}, false, false},
        {"sphere wholly inside", {0.2f, -0.1f, 0}, false, true},
        {"sphere into an edge", {-1.3f, 1.3f, 0}, false, true},        // 0.42 from the edge
        {"sphere beside an edge", {-1.4f, 1.4f, 0}, false, false},     // 0.57 from the edge
        {"capsule across the edge", {-1.1f, 1.1f, 0}, true, true},     // axis 0.14 from the edge
        {"capsule clear of the edge", {-1.3f, 1.3f, 0}, true, false},  // axis 0.42 from it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContactLog::lines.clear();
        GameObject* volume = MakeBox("Volume", {0, 0, 0}, {2, 2, 2});
        volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
        volume->AddComponent<ContactLog>();
        GameObject* thing = engine.CreateObject("Thing");
        thing->transform().SetPosition(c.at);
        if (c.capsule) {
            // Radius 0.2, lying along (1, 1, 0): across the box's edge, both ends outside.
            thing->transform().SetEulerAngles({0, 0, -45});
            CapsuleCollider* cap = thing->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.2f);
            cap->SetHeight(3);
        } else {
            thing->AddComponent<SphereCollider>()->SetRadius(0.5f);
        }
        thing->AddComponent<Rigidbody>()->SetUseGravity(false);
        Steps(engine, 3);
        EXPECT_EQ(Count("Volume TriggerEnter Thing"), c.overlaps ? 1 : 0);
        EXPECT_EQ(Count("Volume TriggerExit Thing"), 0);
        engine.DestroyImmediate(volume);
        engine.DestroyImmediate(thing);
    }
}

TEST_F(ContactTest, LeavingAVolumeEarlyEndsTheOverlapExactlyOnce) {
    struct Case {
        const char* how;
        void (*leave)(Engine&, GameObject* ball);
    };
    const Case cases[] = {
        {"destroyed", [](Engine&, GameObject* ball) { Destroy(ball); }},
        {"deactivated", [](Engine&, GameObject* ball) { ball->SetActive(false); }},
        {"collider disabled",
         [](Engine&, GameObject* ball) { ball->GetComponent<SphereCollider>()->SetEnabled(false); }},
        {"moved by hand",
         [](Engine&, GameObject* ball) {
             ball->transform().SetPosition({0, 50, 0});
         }},
        {"volume no longer a trigger",
         [](Engine& e, GameObject*) { e.Find("Volume")->GetComponent<BoxCollider>()->SetIsTrigger(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ContactLog::lines.clear();
        Crossing x = ThrowThroughVolume();
        Ref<GameObject> ballRef = x.ball;
        Steps(engine, 30);  // the ball is at x = 0, inside
        ASSERT_EQ(Count("Volume TriggerEnter Ball"), 1);
        c.leave(engine, x.ball);
        Steps(engine, 30);
        x.ball = ballRef.Get();
        EXPECT_EQ(Count("Volume TriggerEnter Ball"), 1);
        EXPECT_EQ(Count("Volume TriggerExit Ball"), 1);
        engine.DestroyImmediate(x.volume);
        if (ballRef) engine.DestroyImmediate(ballRef.Get());
    }
}

TEST_F(ContactTest, CollisionEnterThenStayWithContactPointsAndTheOtherTag) {
    GameObject* ground = MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->tag = "Ground";
    ground->AddComponent<ContactLog>();
    GameObject* ball = MakeSphere("Ball", {0, 2, 0}, 0.5f, 1);
    ball->tag = "Player";
    ball->AddComponent<ContactLog>();
    Steps(engine, 100);
    ASSERT_EQ(Count("Ball CollisionEnter Ground"), 1);
    ASSERT_EQ(Count("Ground CollisionEnter Ball"), 1);
    EXPECT_GT(Count("Ball CollisionStay Ground"), 10);
    EXPECT_EQ(Count("Ball CollisionExit Ground"), 0);
    // The enter came before any stay.
    auto first = [](const std::string& l) {
        return std::find(ContactLog::lines.begin(), ContactLog::lines.end(), l) - ContactLog::lines.begin();
    };
    EXPECT_LT(first("Ball CollisionEnter Ground"), first("Ball CollisionStay Ground"));

    ASSERT_EQ(ContactLog::collisions.size(), 2u);
    for (const Collision& c : ContactLog::collisions) {
        ASSERT_GE(c.contactCount(), 1);
        const ContactPoint& p = c.GetContact(0);
        const bool ballSide = p.thisCollider->gameObject().name == "Ball";
        EXPECT_EQ(p.otherCollider->gameObject().tag, ballSide ? "Ground" : "Player");
        EXPECT_EQ(c.collider, p.otherCollider);
        // The normal points from the other collider towards this one.
        EXPECT_NEAR(p.normal.y, ballSide ? 1 : -1, 1e-3f);
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        EXPECT_NEAR(p.point.x, 0, 0.05f);
    }
    // It came to rest on the ground.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

// A pair's calls go to the side that joined the world first, then the
// other, whatever order Bullet hands the two over in: here the volume and
// the ground joined first but are rebuilt (a new Bullet object, so Bullet
// now names them second) before the ball reaches them.
TEST_F(ContactTest, ThePairsFirstJoinedSideHearsFirstHoweverBulletOrdersIt) {
    GameObject* volume = MakeBox("Volume", {0, 0, 0}, {2, 2, 2});
    volume->AddComponent<ContactLog>();
    GameObject* ground = MakeBox("Ground", {0, -6, 0}, {20, 1, 20});
    ground->AddComponent<ContactLog>();
    GameObject* ball = MakeSphere("Ball", {0, 3, 0}, 0.25f, 1);
    ball->AddComponent<ContactLog>();
    Steps(engine, 1);
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);  // rebuilt as a trigger
    ground->GetComponent<BoxCollider>()->SetIsTrigger(true);
    ground->GetComponent<BoxCollider>()->SetIsTrigger(false);  // rebuilt as it was
    Steps(engine, 150);
    const std::vector<std::string> enters = [] {
        std::vector<std::string> out;
        for (const auto& l : ContactLog::lines) {
            if (l.find("Enter") != std::string::npos) out.push_back(l);
        }
        return out;
    }();
    EXPECT_EQ(enters, (std::vector<std::string>{"Volume TriggerEnter Ball", "Ball TriggerEnter Volume",
                                                "Ground CollisionEnter Ball", "Ball CollisionEnter Ground"}));
}

TEST_F(ContactTest, CollisionExitsWhenTheBodiesPart) {
    GameObject* ground = MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->AddComponent<ContactLog>();
    GameObject* ball = MakeSphere("Ball", {0, 0.5f, 0}, 0.5f, 1);
    Steps(engine, 5);
    ASSERT_EQ(Count("Ground CollisionEnter Ball"), 1);
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 10, 0});
    Steps(engine, 10);
    EXPECT_EQ(Count("Ground CollisionExit Ball"), 1);
}

TEST_F(ContactTest, EachPartOfACompoundBodyIsItsOwnPair) {
    // A body with two tagged child capsules, like a character's two ends.
    GameObject* body = engine.CreateObject("Body");
    body->transform().SetPosition({0, 3, 0});
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    const char* ends[] = {"Bump1", "Bump2"};
    for (int i = 0; i < 2; ++i) {
        GameObject* end = engine.CreateObject(ends[i]);
        end->tag = ends[i];
        end->transform().SetParent(&body->transform(), false);
        end->transform().SetLocalPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
        end->AddComponent<SphereCollider>()->SetRadius(0.5f);
    }
    GameObject* ground = MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->AddComponent<ContactLog>();
    body->AddComponent<ContactLog>();
    Steps(engine, 100);
    EXPECT_EQ(Count("Ground CollisionEnter Bump1"), 1);
    EXPECT_EQ(Count("Ground CollisionEnter Bump2"), 1);
    // The body's own object hears about both of its parts.
    EXPECT_EQ(Count("Body CollisionEnter Ground"), 2);
    std::vector<std::string> tags;
    for (const Collision& c : ContactLog::collisions) {
        if (c.GetContact(0).thisCollider->gameObject().name == "Ground") {
            tags.push_back(c.GetContact(0).otherCollider->gameObject().tag);
            EXPECT_EQ(c.rigidbody, rb);
        }
    }
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"Bump1", "Bump2"}));
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.02f);
}

TEST_F(ContactTest, TwoPartsPassingATriggerCountTwice) {
    GameObject* coin = MakeBox("Coin", {0, 0, 0}, {1, 1, 1});
    coin->GetComponent<BoxCollider>()->SetIsTrigger(true);
    coin->AddComponent<ContactLog>();
    GameObject* body = engine.CreateObject("Body");
    body->transform().SetPosition({-4, 0, 0});
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({5, 0, 0});
    for (float x : {-0.6f, 0.6f}) {
        GameObject* part = engine.CreateObject(x < 0 ? "Back" : "Front");
        part->transform().SetParent(&body->transform(), false);
        part->transform().SetLocalPosition({x, 0, 0});
        part->AddComponent<SphereCollider>()->SetRadius(0.3f);
    }
    Steps(engine, 100);
    EXPECT_EQ(Count("Coin TriggerEnter Front"), 1);
    EXPECT_EQ(Count("Coin TriggerEnter Back"), 1);
    EXPECT_EQ(Count("Coin TriggerExit Front"), 1);
    EXPECT_EQ(Count("Coin TriggerExit Back"), 1);
}

TEST_F(ContactTest, ATriggerOnABodyFollowsItAndIgnoresItsOwnBody) {
    GameObject* volume = MakeBox("Volume", {0, -10, 0}, {4, 1, 4});
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    volume->AddComponent<ContactLog>();
    GameObject* ball = MakeSphere("Ball", {0, 0, 0}, 0.5f, 1);
    ball->AddComponent<ContactLog>();
    // A bigger trigger sphere around the ball, on a child.
    GameObject* sensor = engine.CreateObject("Sensor");
    sensor->transform().SetParent(&ball->transform(), false);
    sensor->AddComponent<SphereCollider>()->SetRadius(1);
    sensor->GetComponent<SphereCollider>()->SetIsTrigger(true);
    Steps(engine, 100);  // falls about 20 units, through the volume
    EXPECT_EQ(Count("Volume TriggerEnter Sensor"), 1);
    EXPECT_EQ(Count("Ball TriggerEnter Volume"), 2);  // its own collider and its sensor
    for (auto& l : ContactLog::lines) EXPECT_EQ(l.find("TriggerEnter Ball Sensor"), std::string::npos) << l;
}

TEST_F(ContactTest, NothingIsToldWhenTheWholeSceneGoesAway) {
    std::string error;
    const auto empty = nlohmann::json::parse(R"({"objects": []})");
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "First", empty, error));
    ThrowThroughVolume();
    Steps(engine, 30);
    ASSERT_EQ(Count("Ball TriggerEnter Volume"), 1);
    // A survivor inside the volume would be told; components of the unloaded scene are not.
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "Second", empty, error));
    EXPECT_EQ(Count("Ball TriggerExit Volume"), 0);
    EXPECT_EQ(Count("Volume TriggerExit Ball"), 0);
    EXPECT_EQ(PhysicsSystem::Get().bodyCount(), 0);
}

TEST_F(ContactTest, ADestroyedBodyInsideAVolumeLeavesItOnceAndASurvivorHearsIt) {
    Crossing x = ThrowThroughVolume();
    x.ball->DontDestroyOnLoad();
    Steps(engine, 30);
    Destroy(x.volume);
    Steps(engine, 1);
    EXPECT_EQ(Count("Ball TriggerExit Volume"), 1);
    EXPECT_EQ(Count("Volume TriggerExit Ball"), 0);  // it was on its way out
    Steps(engine, 30);
    EXPECT_EQ(Count("Ball TriggerExit Volume"), 1);
}

// Handlers that tear the world up while it is telling them about it.
class Vandal : public Component {
public:
    static inline int calls = 0;
    void OnTriggerEnter(Collider* other) override {
        ++calls;
        other->gameObject().SetActive(false);
        gameObject().AddComponent<SphereCollider>()->SetRadius(0.2f);
    }
    void OnCollisionEnter(const Collision& c) override {
        ++calls;
        Engine::Get().DestroyImmediate(c.gameObject);
        GetComponent<Collider>()->SetIsTrigger(true);
    }
    void OnCollisionStay(const Collision& c) override {
        ++calls;
        if (Rigidbody* rb = c.rigidbody) Destroy(rb);
    }
};
void RegisterVandalType() { RegisterType<Vandal>("Vandal"); }
const bool vandalRegistered = test::RegisterBeforeTests({RegisterVandalType});

TEST_F(ContactTest, HandlersMayDestroyAndChangeWhatTheyAreToldAbout) {
    Vandal::calls = 0;
    // Several balls falling into a trigger and onto vandal floors at once.
    GameObject* pit = MakeBox("Pit", {0, 0, 0}, {20, 1, 4});
    pit->GetComponent<BoxCollider>()->SetIsTrigger(true);
    pit->AddComponent<Vandal>();
    for (int i = 0; i < 6; ++i) {
        GameObject* floor = MakeBox("Floor" + std::to_string(i), {3.0f * float(i) - 8, -3, 0}, {2, 1, 2});
        floor->AddComponent<Vandal>();
        floor->AddComponent<ContactLog>();
        MakeSphere("Ball" + std::to_string(i), {3.0f * float(i) - 8, 1.5f, 0}, 0.4f, 1)->AddComponent<ContactLog>();
        MakeSphere("Low" + std::to_string(i), {3.0f * float(i) - 8, -2.1f, 0}, 0.4f, 1)->AddComponent<ContactLog>();
    }
    Steps(engine, 120);
    EXPECT_GT(Vandal::calls, 6);
    // Every enter that was told has its exit, never the other way round.
    for (auto& l : ContactLog::lines) {
        if (l.find("Exit") == std::string::npos) continue;
        std::string enter = l;
        enter.replace(enter.find("Exit"), 4, "Enter");
        EXPECT_EQ(Count(enter), Count(l)) << l;
    }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A volume scaled frame by frame (a collect animation's pulse) grows into a
// ball beside it and shrinks away again: one enter and one exit, with the
// overlap of its size at each step, and it is resized where it is - never
// taken out of the world and put back.
TEST_F(ContactTest, AVolumeScaledEachFrameIsResizedInPlace) {
    for (const bool box : {false, true}) {
        SCOPED_TRACE(box ? "box" : "sphere");
        ContactLog::lines.clear();
        // Radius (or half size) 1 at the origin; the ball's near side is 1.77 away.
        GameObject* volume = box ? MakeBox("Volume", {0, 0, 0}, {2, 2, 2}) : MakeSphere("Volume", {0, 0, 0}, 1);
        Collider* shape = volume->GetComponent<Collider>();
        shape->SetIsTrigger(true);
        volume->AddComponent<ContactLog>();
        GameObject* ball = MakeSphere("Ball", {2.02f, 0, 0}, 0.25f, 1);
        ball->GetComponent<Rigidbody>()->SetUseGravity(false);
        Steps(engine, 2);
        // A collision object put back into the world gets a new broadphase id.
        auto proxyId = [&] { return shape->physicsState()->holder->object->getBroadphaseHandle()->m_uniqueId; };
        const int proxy = proxyId();
        int enteredAt = -1, leftAt = -1;
        for (int step = 0; step <= 40; ++step) {
            // Up from 1 to 2 and back down.
            const float s = 1 + (step <= 20 ? step : 40 - step) * 0.05f;
            volume->transform().SetLocalScale(Vec3(s));
            Steps(engine, 1);
            ASSERT_EQ(proxyId(), proxy) << "rebuilt at scale " << s;
            if (enteredAt < 0 && Count("Volume TriggerEnter Ball") == 1) enteredAt = step;
            if (leftAt < 0 && Count("Volume TriggerExit Ball") == 1) leftAt = step;
        }
        // In once the reach passes 1.77 (scale 1.8, step 16), out once it is back
        // under (scale 1.75, step 25).
        EXPECT_EQ(enteredAt, 16);
        EXPECT_EQ(leftAt, 25);
        EXPECT_EQ(Count("Volume TriggerEnter Ball"), 1);
        EXPECT_EQ(Count("Volume TriggerExit Ball"), 1);
        engine.DestroyImmediate(volume);
        engine.DestroyImmediate(ball);
    }
}

// A solid static box scaled up under a ball resting on it lifts the ball
// to its new top: resized in place, it still wakes what lies on it.
TEST_F(ContactTest, ASolidBoxScaledUnderARestingBallLiftsIt) {
    GameObject* floor = MakeBox("Floor", {0, 0, 0}, {4, 1, 4});
    GameObject* ball = MakeSphere("Ball", {0, 0.75f, 0}, 0.25f, 1);
    Steps(engine, 150);  // settled, asleep
    auto proxyId = [&] {
        return floor->GetComponent<Collider>()->physicsState()->holder->object->getBroadphaseHandle()->m_uniqueId;
    };
    const int proxy = proxyId();
    floor->transform().SetLocalScale({1, 2, 1});  // top from 0.5 to 1
    Steps(engine, 100);
    EXPECT_EQ(proxyId(), proxy);
    EXPECT_NEAR(ball->transform().position().y, 1.25f, 0.03f);
}

}  // namespace
}  // namespace zv
