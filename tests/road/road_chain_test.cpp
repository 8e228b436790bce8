/*
 * Puts the runner at chosen x positions to check how the manager keeps a chain of road segments
 * going, then checks when a pushed block is judged to be at rest. In the chain tests, the frame
 * run after each move lets the manager add a successor more than 30 past the current segment, and
 * drop the segment behind more than 5 past the successor's start. Two fixed joints hold the outer
 * ends of the chain while a hinge links one segment to the next. The rest test steps time and
 * changes a block's vertical speed around each look.
 */
#include <nlohmann/json.hpp>

#include "engine/base/time.h"
#include "engine/physics/hinge_joint.h"
#include "road_fixture.h"

namespace zv::test {
namespace {

// A segment of two blocks: head at 1, tail at 3 (with the hinge), length L.
Prefab SegmentPrefab(const std::string& name, float length) {
    // A brace list becomes a JSON object when each item is a pair starting with a string, and an
    // array otherwise, so {x, 0, 0} stays an array. Gravity is off so that the blocks do not fall.
    // Only the tail gets a hinge, which links a segment forward to its successor's head.
    auto block = [](const std::string& n, float x, bool tail) {
        nlohmann::json comps = nlohmann::json::array({{{"type", "Rigidbody"}, {"useGravity", false}, {"mass", 0.2}},
                                                      {{"type", "BoxCollider"}, {"size", {1.9, 1, 2}}},
                                                      {{"type", "RoadBlock"}}});
        if (tail) comps.push_back({{"type", "HingeJoint"}, {"axis", {0, 0, 1}}});
        return nlohmann::json{{"name", n}, {"tag", "RoadBlock"}, {"position", {x, 0, 0}}, {"components", comps}};
    };
    return PrefabLibrary::FromJson(
        name,
        nlohmann::json{{"name", name},
                       {"components", {{{"type", "Road"}, {"head", "Head"}, {"tail", "Tail"}, {"length", length}}}},
                       {"children", {block("Head", 1, false), block("Tail", 3, true)}}});
}

// Begins each test with one segment at x 0 as the current road and no successor. The base SetUp
// has to run first, because gm is null until then.
class RoadChainTest : public RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        container = engine.CreateObject("Road");
        gm->roadTranform = container;
        gm->roadPrefab = SegmentPrefab("TestSegment", 50);
        GameObject* first = engine.Instantiate(gm->roadPrefab, &container->transform());
        gm->currentRoad = first->GetComponent<Road>();
        gm->fakeRoad = engine.CreateObject("Fake");
        GameObject* left = engine.CreateObject("LeftEnd");
        GameObject* right = engine.CreateObject("RightEnd");
        gm->leftFixedJoin = left->AddComponent<FixedJoint>();
        gm->righrFixedJoin = right->AddComponent<FixedJoint>();
        Frames(1);
    }
    void RunnerAt(float x) {
        runner->transform().SetPosition(Vec3(x, 1, 0));
        Frames(1);
    }
    GameObject* container = nullptr;
};

// Segments are 50 long, so the successor stands at 50, the swap comes past 50 + 5 = 55 and the
// next extension past 50 + 30 = 80. The limits are strict, so each is tried exactly and then just
// beyond.
TEST_F(RoadChainTest, ExtendsPast30AndSwapsPast55) {
    Road* first = gm->currentRoad.Get();
    RunnerAt(30);
    EXPECT_FALSE(gm->nextRoad) << "exactly 30 past does not extend";
    RunnerAt(30.01f);
    ASSERT_TRUE(gm->nextRoad);
    Road* second = gm->nextRoad.Get();
    EXPECT_FLOAT_EQ(second->transform().position().x, 50);
    EXPECT_EQ(second->transform().parent(), &container->transform());
    EXPECT_EQ(first->tail->GetComponent<HingeJoint>()->connectedBody(), second->head->GetComponent<Rigidbody>());
    EXPECT_EQ(gm->leftFixedJoin->connectedBody(), first->head->GetComponent<Rigidbody>());
    EXPECT_EQ(gm->righrFixedJoin->connectedBody(), second->tail->GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(gm->fakeRoad->transform().position().x, 50);

    RunnerAt(55);
    EXPECT_EQ(gm->currentRoad.Get(), first);
    // A Ref turns false once its object is destroyed, which the raw pointer cannot show. After the
    // swap, first must not be dereferenced.
    Ref<Road> old = first;
    RunnerAt(55.01f);
    EXPECT_EQ(gm->currentRoad.Get(), second);
    EXPECT_FALSE(gm->nextRoad);
    EXPECT_FALSE(gm->preRoad);
    EXPECT_FALSE(old) << "the segment behind is destroyed";
    EXPECT_EQ(gm->leftFixedJoin->connectedBody(), second->head->GetComponent<Rigidbody>());
    EXPECT_EQ(gm->righrFixedJoin->connectedBody(), second->tail->GetComponent<Rigidbody>());

    RunnerAt(80);
    EXPECT_FALSE(gm->nextRoad) << "the next extension waits for 30 past the new current segment";
    RunnerAt(80.5f);
    EXPECT_TRUE(gm->nextRoad);
}

TEST_F(RoadChainTest, FarAheadExtendsAndSwapsInOneFrameUsingTheNewSegmentsLength) {
    // The first segment keeps its length of 50, so a successor at 20 rather than 50 shows that the
    // new segment's own length sets its place.
    gm->roadPrefab = SegmentPrefab("ShortSegment", 20);
    Road* first = gm->currentRoad.Get();
    RunnerAt(60);  // 30 past the first, 5 past where a 20-long successor stands (20)
    ASSERT_TRUE(gm->currentRoad);
    EXPECT_NE(gm->currentRoad.Get(), first);
    EXPECT_FLOAT_EQ(gm->currentRoad->transform().position().x, 20);
    EXPECT_FLOAT_EQ(gm->fakeRoad->transform().position().x, 20);
}

// ChangeRoad without a successor keeps the current road, and a second TailRoad keeps the successor
// already there instead of adding another.
TEST_F(RoadChainTest, TailAndChangeDoNothingOutOfTurn) {
    Road* first = gm->currentRoad.Get();
    gm->ChangeRoad();
    EXPECT_EQ(gm->currentRoad.Get(), first);
    gm->TailRoad();
    Road* next = gm->nextRoad.Get();
    gm->TailRoad();
    EXPECT_EQ(gm->nextRoad.Get(), next);
}

class RestWatchTest : public RoadFixture {};

// Looks fall about 3 s and 6 s after the push. The steps add up to 2.95 s (too early), 3.15 s
// (first look failed), 5.85 s (second look still to come) and 6.25 s (second look passed).
TEST_F(RestWatchTest, LooksThreeSecondsAfterTheFirstPushAndJudgesVerticalSpeedAlone) {
    GameObject* go = MakeBlock("B", 0);
    RoadBlock* block = go->GetComponent<RoadBlock>();
    Rigidbody* rb = go->GetComponent<Rigidbody>();
    Frames(1);
    Seconds(4);
    EXPECT_FALSE(block->IsStatic) << "never pushed: never judged";
    rb->SetVelocity(Vec3(0, 0.05f, 0));  // exactly the limit: not at rest
    block->BeDrag();
    float pushedAt = block->checktime;
    EXPECT_NEAR(pushedAt, Time::time(), 1e-4);
    block->BeDrag();
    EXPECT_EQ(block->checktime, pushedAt) << "later calls change nothing";
    Seconds(2.9f);
    // At this speed an early look would pass, so a block still not static proves that no look has
    // happened. The limit speed is put back before the 3 s mark.
    rb->SetVelocity(Vec3(0, 0, 0));
    Seconds(0.05f);
    EXPECT_FALSE(block->IsStatic) << "not looked at before 3 s";
    rb->SetVelocity(Vec3(0, 0.05f, 0));
    Seconds(0.2f);
    EXPECT_FALSE(block->IsStatic) << "0.05 is not below 0.05";
    EXPECT_GT(block->checktime, pushedAt + 3);
    rb->SetVelocity(Vec3(0, 0.049f, 0));
    Seconds(2.7f);
    EXPECT_FALSE(block->IsStatic) << "the next look is 3 s after the last";
    Seconds(0.4f);
    EXPECT_TRUE(block->IsStatic);
}

}  // namespace
}  // namespace zv::test
