#include <cmath>

#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "road/air_road.h"
#include "road_fixture.h"

namespace zv::test {
namespace {

class GameManagerTest : public RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        road = engine.CreateObject("Road");
        gm->roadTranform = road;
        for (int i = 0; i < 8; ++i) blocks.push_back(MakeBlock("B" + std::to_string(i), 2.0f * i, road));
        Frames(1);                              // starts: blocks take their rest places, the manager is Ready
        Time::SetFixedDeltaTime(1.0f / 60.0f);  // one physics step per frame
    }
    RoadBlock* Block(int i) { return blocks[size_t(i)]->GetComponent<RoadBlock>(); }
    Rigidbody* Body(int i) { return blocks[size_t(i)]->GetComponent<Rigidbody>(); }
    void Touch(InputEvent::Type type, float x, float y) { engine.GetSystem<InputSystem>()->Push({type, Vec2(x, y)}); }
    // One frame; returns how much the block's vertical speed changed in it.
    float FrameSpeedChange(int block) {
        float before = Body(block)->velocity().y;
        Frames(1);
        return Body(block)->velocity().y - before;
    }
    void StartTouchOn(int block, float x = 100, float y = 500) {
        runner->nextHit = Block(block);
        Touch(InputEvent::Type::PointerDown, x, y);
        Frames(1);
    }
    void EndTouch(float x = 100, float y = 500) {
        Touch(InputEvent::Type::PointerUp, x, y);
        Frames(1);
    }

    GameObject* road = nullptr;
    std::vector<GameObject*> blocks;
};

TEST_F(GameManagerTest, AFirstDragStartsTheRunOnlyPast200PixelsAndPushesFromThatFrame) {
    engine.GetOrAddSystem<InputSystem>();
    StartTouchOn(3);
    EXPECT_EQ(gm->gameState, GameState::Ready);
    ASSERT_TRUE(gm->lastFixed1);  // selection and anchors are made even in Ready
    ASSERT_TRUE(gm->lastFixed2);
    Touch(InputEvent::Type::PointerMove, 300, 500);  // exactly 200: not yet
    EXPECT_FLOAT_EQ(FrameSpeedChange(3), 0);
    EXPECT_FLOAT_EQ(FrameSpeedChange(3), 0);
    EXPECT_EQ(gm->gameState, GameState::Ready);
    Touch(InputEvent::Type::PointerMove, 301, 500);
    Frames(1);
    EXPECT_EQ(gm->gameState, GameState::Start);
    EXPECT_LT(FrameSpeedChange(3), 0);  // pushed down from the frame the swipe passed 200
}

TEST_F(GameManagerTest, AStraightDownDragPushesNothingAnyOtherDirectionPushes) {
    engine.GetOrAddSystem<InputSystem>();
    gm->gameState = GameState::Playing;
    runner->direction = MoveDirection::Up;  // in the air: the predicted block is the one pushed
    StartTouchOn(3);
    EXPECT_LT(FrameSpeedChange(3), 0);  // a zero swipe passes: the first frame pushes
    struct Case {
        float dx, dy;
        bool pushes;
    };
    for (Case c : {Case{0, -150, false}, Case{1, -150, true}, Case{0, 150, true}, Case{150, 0, true},
                   Case{-150, 0, true}, Case{0, -300, false}}) {
        Touch(InputEvent::Type::PointerMove, 100 + c.dx, 500 + c.dy);
        Frames(1);  // the move's push acts in the next step
        float change = FrameSpeedChange(3);
        EXPECT_EQ(change < 0, c.pushes) << c.dx << "," << c.dy;
    }
}

TEST_F(GameManagerTest, NoForceOnceTheBlockIsDragRadiusDown) {
    engine.GetOrAddSystem<InputSystem>();
    gm->gameState = GameState::Playing;
    runner->direction = MoveDirection::Up;
    StartTouchOn(3);
    int framesBelow = 0;
    for (int i = 0; i < 240 && framesBelow < 10; ++i) {
        bool below = Block(3)->GetDragOffset() >= gm->dragRadius;
        float change = FrameSpeedChange(3);
        if (below) {
            EXPECT_FLOAT_EQ(change, 0) << "offset " << Block(3)->GetDragOffset();
            framesBelow++;
        }
    }
    EXPECT_EQ(framesBelow, 10);
}

TEST_F(GameManagerTest, TheReleaseFrameRunsOneMoreUpdateWithTheReleasePosition) {
    engine.GetOrAddSystem<InputSystem>();
    StartTouchOn(3);
    EndTouch(350, 480);
    EXPECT_EQ(gm->endPositionOfTouch, Vec2(350, 480));
    EXPECT_EQ(gm->gameState, GameState::Start);  // the release's swipe passed 200
    EXPECT_FALSE(gm->isDraging);
}

TEST_F(GameManagerTest, StretchAnchorsAndTheVeto) {
    engine.GetOrAddSystem<InputSystem>();
    gm->gameState = GameState::Playing;
    runner->direction = MoveDirection::Up;  // in the air: no look-ahead
    StartTouchOn(3);
    EndTouch();
    EXPECT_EQ(gm->currentLeftFixed.Get(), Block(2));
    EXPECT_EQ(gm->currentRightFixed.Get(), Block(4));
    Ref<GameObject> anchorL = gm->lastFixed1, anchorR = gm->lastFixed2;
    ASSERT_TRUE(anchorL && anchorR);
    EXPECT_EQ(anchorL->GetComponent<FixedJoint>()->connectedBody(), Body(2));

    // Overlapping (L at the old right end's x): vetoed, anchors stay.
    StartTouchOn(5);
    EXPECT_FALSE(gm->canSwipe);
    EXPECT_FLOAT_EQ(FrameSpeedChange(5), 0);
    EndTouch();
    EXPECT_EQ(gm->lastFixed1, anchorL);
    EXPECT_TRUE(anchorL);
    EXPECT_EQ(gm->currentRightFixed.Get(), Block(4));

    // Judged against the vetoed touch's block and the last anchored ends:
    // wholly beside them now, so allowed; the old anchors go.
    StartTouchOn(6);
    EXPECT_TRUE(gm->canSwipe);
    EndTouch();
    EXPECT_FALSE(anchorL);
    EXPECT_FALSE(anchorR);
    EXPECT_EQ(gm->currentLeftFixed.Get(), Block(5));

    // A vetoed touch pushed nothing, so it does not become the previous
    // stretch: the touches after it are judged against block 6 and its ends,
    // and are allowed once block 6 is found at rest.
    StartTouchOn(7);
    EXPECT_FALSE(gm->canSwipe);
    EndTouch();
    StartTouchOn(7);
    EXPECT_FALSE(gm->canSwipe);
    EndTouch();
    Block(6)->IsStatic = true;
    StartTouchOn(7);
    EXPECT_TRUE(gm->canSwipe);
    EndTouch();
}

TEST_F(GameManagerTest, TheRestingExceptionAndReadyNeverVeto) {
    engine.GetOrAddSystem<InputSystem>();
    StartTouchOn(3);  // Ready
    EndTouch();
    StartTouchOn(4);
    EXPECT_TRUE(gm->canSwipe) << "no veto in Ready";
    EndTouch();
    gm->gameState = GameState::Playing;
    runner->direction = MoveDirection::Up;
    StartTouchOn(4);
    EXPECT_TRUE(gm->canSwipe) << "the touches in Ready pushed nothing";
    EndTouch();
    StartTouchOn(3);
    EXPECT_FALSE(gm->canSwipe);
    EndTouch();
    Block(4)->IsStatic = true;  // the pushed block is found at rest
    StartTouchOn(3);
    EXPECT_TRUE(gm->canSwipe);
}

// A first drag straight down starts the run without pushing; its block never
// comes to rest, so it must not veto the touches after it.
TEST_F(GameManagerTest, AStraightDownFirstDragDoesNotLockTheGame) {
    engine.GetOrAddSystem<InputSystem>();
    runner->direction = MoveDirection::Up;
    StartTouchOn(3);
    Touch(InputEvent::Type::PointerMove, 100, 199);
    EXPECT_FLOAT_EQ(FrameSpeedChange(3), 0);
    EXPECT_EQ(gm->gameState, GameState::Start);
    EndTouch(100, 199);
    StartTouchOn(3);  // the same stretch again
    EXPECT_TRUE(gm->canSwipe);
    EXPECT_LT(FrameSpeedChange(3), 0);
}

TEST_F(GameManagerTest, AStepRoadTouchGathersNothingKeepsAnchorsAndIsNeverVetoedAfter) {
    engine.GetOrAddSystem<InputSystem>();
    gm->gameState = GameState::Playing;
    runner->direction = MoveDirection::Up;
    StartTouchOn(3);
    EndTouch();
    Ref<GameObject> anchorL = gm->lastFixed1;

    GameObject* step = engine.CreateObject("Step");
    step->tag = "StepRoad";
    GameObject* stepBlock = MakeBlock("S0", 6, step);
    Frames(1);
    ASSERT_TRUE(stepBlock->GetComponent<RoadBlock>()->isStepRoad);
    runner->nextHit = stepBlock->GetComponent<RoadBlock>();
    Touch(InputEvent::Type::PointerDown, 100, 500);
    Frames(1);
    EXPECT_TRUE(log->Contains("Drag Step Road"));
    EXPECT_TRUE(gm->moveBlocks.empty());
    EXPECT_TRUE(gm->canSwipe);
    float before = stepBlock->GetComponent<Rigidbody>()->velocity().y;
    Frames(1);
    EXPECT_LT(stepBlock->GetComponent<Rigidbody>()->velocity().y, before);  // the step road's block is pushed
    EndTouch();
    EXPECT_EQ(gm->lastFixed1, anchorL);
    StartTouchOn(3);  // would overlap, but the last drag block was on a step road
    EXPECT_TRUE(gm->canSwipe);
}

TEST_F(GameManagerTest, OnTheRoadTheDragBlockMovesTowardsTheLookAheadPoint) {
    engine.GetOrAddSystem<InputSystem>();
    gm->gameState = GameState::Playing;  // runner: level 0, Bottom, at rest: on the road
    ASSERT_TRUE(runner->IsOnRoad());
    StartTouchOn(3);
    EXPECT_EQ(gm->currentDrag.Get(), Block(4));  // 0.3 s at 2 u/s ahead of block 3
    EXPECT_EQ(gm->currentLeftFixed.Get(), Block(2));
    EXPECT_EQ(gm->currentRightFixed.Get(), Block(4));
    EXPECT_EQ(gm->GetLeftMoveBlock(), blocks[2]);
    EXPECT_EQ(gm->GetRightMoveBlock(), blocks[4]);
}

TEST_F(GameManagerTest, ATouchWithNothingPredictedPushesNothing) {
    engine.GetOrAddSystem<InputSystem>();
    gm->gameState = GameState::Playing;
    runner->nextHit = nullptr;
    Touch(InputEvent::Type::PointerDown, 100, 500);
    Frames(1);
    EXPECT_FALSE(gm->canSwipe);
    EXPECT_FALSE(gm->lastFixed1);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(FrameSpeedChange(3), 0);
}

TEST_F(GameManagerTest, TheSoundSettingIsStoredAtOnce) {
    EXPECT_TRUE(gm->SoundOn());
    gm->SetSoundOn(false);
    PlayerPrefs::Close();  // as a new launch would read it
    EXPECT_EQ(PlayerPrefs::GetInt("soundon", 1), 0);
    EXPECT_FALSE(gm->SoundOn());
    gm->SetSoundOn(true);
    EXPECT_TRUE(gm->SoundOn());
}

TEST_F(GameManagerTest, ASecondManagerWarnsAndIsNotRegistered) {
    ZolveyGameManager* second = engine.CreateObject("Other")->AddComponent<ZolveyGameManager>();
    EXPECT_TRUE(log->Contains("Warning: multiple Other (ZolveyGameManager) in scene!"));
    EXPECT_EQ(ZolveyGameManager::Instance(), gm);
    EXPECT_NE(ZolveyGameManager::Instance(), second);
}

}  // namespace
}  // namespace zv::test
