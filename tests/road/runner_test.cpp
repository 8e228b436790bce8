#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/time.h"
#include "road/zolvey_coin.h"
#include "road_fixture.h"

namespace zv::test {
namespace {

class RunnerTest : public RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        Frames(1);
        gm->gameState = GameState::Playing;
        ground = MakeVolume("Ground", Vec3(0, -50, 0), Vec3(1, 1, 1));
        stepVolume = MakeVolume("StepRoad", Vec3(0, -60, 0), Vec3(1, 1, 1));
    }
    // The runner leaves a volume at the given place and vertical speed, in a
    // physics step of its own.
    void TakeOff(Collider* volume, float y, float vy) {
        runner->FixedUpdate();
        runner->transform().SetPosition(Vec3(10, y, 0));
        runnerBody->SetVelocity(Vec3(2, vy, 0));
        runner->OnTriggerExit(volume);
    }
    int StepRoadsPlaced() const { return int(engine.FindGameObjectsWithTag("StepRoad").size()) - 1; }

    Collider* ground = nullptr;
    Collider* stepVolume = nullptr;
};

TEST_F(RunnerTest, PerfectSpeedRisesExtraStepAboveTheNextLevel) {
    struct Case {
        int level;
        float expected;  // sqrt(10 * 2 * (d + 2))
    };
    for (Case c : {Case{0, std::sqrt(20.0f * 62)}, Case{3, std::sqrt(20.0f * 62)}, Case{4, std::sqrt(20.0f * 2)}}) {
        runner->level = c.level;
        runner->CalculatePerfectV();
        EXPECT_FLOAT_EQ(runner->perfectV, c.expected) << "level " << c.level;
    }
}

TEST_F(RunnerTest, TheThirdPerfectTakeOffInARowPlacesAStepRoadOneLevelUp) {
    const float perfect = 36;  // above sqrt(1240) = 35.2
    TakeOff(ground, 1, perfect);
    TakeOff(ground, 1, perfect);
    EXPECT_EQ(StepRoadsPlaced(), 0);
    EXPECT_EQ(runner->continuityPerfect, 2);
    TakeOff(ground, 1, perfect);
    Frames(1);
    EXPECT_EQ(log->Count("A perfect jump!"), 3);
    EXPECT_EQ(runner->continuityPerfect, 0);
    auto roads = engine.FindGameObjectsWithTag("StepRoad");
    ASSERT_EQ(roads.size(), 2u);
    GameObject* placed = roads[1];
    EXPECT_EQ(placed->name, "TestStepRoad1");
    EXPECT_FLOAT_EQ(placed->transform().position().y, 60);
    EXPECT_EQ(runner->direction, MoveDirection::Up);
}

TEST_F(RunnerTest, TakeOffsFromUpperLevels) {
    runner->level = 1;
    TakeOff(stepVolume, 61, 36);  // perfect, series of 1: same level
    Frames(1);
    auto roads = engine.FindGameObjectsWithTag("StepRoad");
    ASSERT_EQ(roads.size(), 2u);
    EXPECT_EQ(roads[1]->name, "TestStepRoad1");

    runner->level = 4;  // the top: perfect jumps stay on the top level and the series grows
    runner->continuityPerfect = 5;
    TakeOff(stepVolume, 241, 8);  // 8 > sqrt(40): perfect at the top
    EXPECT_EQ(runner->continuityPerfect, 6);
    Frames(1);
    EXPECT_EQ(engine.FindGameObjectsWithTag("StepRoad").back()->name, "TestStepRoad4");

    runner->level = 1;
    size_t before = engine.FindGameObjectsWithTag("StepRoad").size();
    TakeOff(ground, 61, 5);  // faster than 1, not perfect, from level 1: nothing
    EXPECT_EQ(runner->continuityPerfect, 0);
    Frames(1);
    EXPECT_EQ(engine.FindGameObjectsWithTag("StepRoad").size(), before);

    runner->level = 2;
    TakeOff(ground, 121, 5);  // from level 2: one level down
    Frames(1);
    EXPECT_EQ(engine.FindGameObjectsWithTag("StepRoad").back()->name, "TestStepRoad1");
}

TEST_F(RunnerTest, DroppingOffAStepRoadAndLeavingSlowly) {
    runner->level = 2;
    runner->continuityPerfect = 2;
    size_t before = engine.FindGameObjectsWithTag("StepRoad").size();
    TakeOff(stepVolume, 121, 0.5f);  // leaving with 0..1 changes nothing
    EXPECT_EQ(runner->continuityPerfect, 2);
    TakeOff(ground, 1, -3);  // leaving the ground downwards changes nothing
    EXPECT_EQ(runner->continuityPerfect, 2);
    TakeOff(stepVolume, 121, -3);  // dropping off the end of a step road
    EXPECT_EQ(runner->direction, MoveDirection::Down);
    EXPECT_EQ(runner->continuityPerfect, 0);
    Frames(1);
    EXPECT_EQ(engine.FindGameObjectsWithTag("StepRoad").size(), before + 1);
}

// At the top level every hop faster than sqrt(40) is perfect and lays a step
// road over the one left; a runner standing in two takes off once.
TEST_F(RunnerTest, LeavingOverlappingStepRoadsInOneStepIsOneTakeOff) {
    Collider* second = MakeVolume("StepRoad", Vec3(0, -60, 0), Vec3(1, 1, 1));
    const int before = StepRoadsPlaced();
    runner->level = 4;
    TakeOff(stepVolume, 241, 8);
    runner->OnTriggerExit(second);  // the same step
    EXPECT_EQ(runner->continuityPerfect, 1);
    EXPECT_EQ(log->Count("A perfect jump!"), 1);
    Frames(1);
    EXPECT_EQ(StepRoadsPlaced(), before + 1);
    TakeOff(second, 241, 8);  // a later step: a take-off again
    EXPECT_EQ(runner->continuityPerfect, 2);
}

TEST_F(RunnerTest, PlacementFormulasMatchHandComputedValues) {
    Vec3 from(5, 0, 0);
    runner->level = 0;
    // This level: 5 + 2 * (20 / -10 * -2) = 13.
    EXPECT_FLOAT_EQ(runner->GetPrePefectStepPosistionForThisLevel(20, from).x, 13);
    // Up: apex 0 + 1600 / 20 = 80, down to 60 at 20 m/s: 5 + 2 * (4 + 2) = 17.
    Vec3 up = runner->GetPrePefectStepPosistionForUpperLevel(40, from);
    EXPECT_FLOAT_EQ(up.x, 17);
    EXPECT_FLOAT_EQ(up.y, 60);
    // Down from level 2 at 120 with 10 up: v = sqrt(100 + 60 * 20), x = 5 + 2 * (v + 10) / 10.
    runner->level = 2;
    Vec3 down = runner->GetPrePefectStepPosistionForLowerLevel(10, Vec3(5, 120, 0));
    EXPECT_NEAR(down.x, 5 + 2 * (std::sqrt(1300.0f) + 10) / 10, 1e-4);
    EXPECT_FLOAT_EQ(down.y, 60);
    // A flight that never reaches the next level has no landing there.
    runner->level = 0;
    EXPECT_TRUE(std::isnan(runner->GetPrePefectStepPosistionForUpperLevel(10, from).x));
}

TEST_F(RunnerTest, AnUnreachableUpperLevelPlacesNothing) {
    runner->continuityPerfect = 2;
    runner->level = 0;
    runner->transform().SetPosition(Vec3(10, 1, 0));
    runnerBody->SetVelocity(Vec3(2, 20, 0));  // apex 21: short of 60
    runner->AddUpperLevelAirRoad();
    Frames(1);
    EXPECT_EQ(StepRoadsPlaced(), 0);
}

TEST_F(RunnerTest, LandingFindsTheLevelWithinThreeUnits) {
    struct Case {
        float y;
        int start, expected;
    };
    for (Case c : {Case{61, 0, 1}, Case{57.5f, 0, 1}, Case{177.1f, 1, 3}, Case{64, 2, 2}, Case{30, 3, 3}}) {
        runner->level = c.start;
        runner->transform().SetPosition(Vec3(10, c.y, 0));
        runner->OnTriggerEnter(stepVolume);
        EXPECT_EQ(runner->level, c.expected) << "y " << c.y;
        EXPECT_EQ(runner->direction, MoveDirection::Bottom);
    }
    runner->OnTriggerEnter(ground);
    EXPECT_EQ(runner->level, 0);
}

TEST_F(RunnerTest, ReadyAndStartKeepOnlyVerticalSpeedAndTheRunStartsAbove05) {
    gm->gameState = GameState::Start;
    runnerBody->SetVelocity(Vec3(3, 0.4f, 1));
    Frames(3);
    EXPECT_EQ(gm->gameState, GameState::Start);
    EXPECT_FLOAT_EQ(runnerBody->velocity().x, 0);
    EXPECT_FLOAT_EQ(runnerBody->velocity().z, 0);
    runnerBody->SetVelocity(Vec3(0, -0.6f, 0));
    Frames(3);
    EXPECT_EQ(gm->gameState, GameState::Playing);
    EXPECT_FLOAT_EQ(runnerBody->velocity().x, runner->xSpeed);
}

TEST_F(RunnerTest, TheApexSetsHighest) {
    runner->direction = MoveDirection::Up;
    runner->transform().SetPosition(Vec3(10, 42, 0));
    runnerBody->SetVelocity(Vec3(2, -0.2f, 0));
    Frames(3);
    EXPECT_EQ(runner->direction, MoveDirection::Down);
    EXPECT_NEAR(runner->highest, 42, 0.1);
}

TEST_F(RunnerTest, EveryEntryIntoTheFinishReportsIt) {
    Collider* finish = MakeVolume("Finish", Vec3(300, 0, 0), Vec3(1, 1, 1));
    runner->OnTriggerEnter(finish);
    runner->OnTriggerEnter(finish);
    EXPECT_EQ(log->Count("OnGameFinished"), 2);
    EXPECT_EQ(gm->gameState, GameState::Finished);
}

// Through the real physics: a finish volume as tall as the road's, the runner
// falling down along its face, half in, then running through it along the road.
TEST_F(RunnerTest, ThePhysicalFinishReportsEachPassOnce) {
    MakeVolume("Finish", Vec3(300, 120, 0), Vec3(2, 400, 10));
    runnerBody->SetUseGravity(true);
    runner->transform().SetPosition(Vec3(298.7f, 330, 0));
    runnerBody->SetVelocity(Vec3(0));
    gm->gameState = GameState::Finished;  // the runner does not run on
    Seconds(10);                          // falls about 500 units, out through the bottom
    ASSERT_LT(runner->transform().position().y, -90);
    EXPECT_EQ(log->Count("OnGameFinished"), 1);

    runnerBody->SetUseGravity(false);
    runner->transform().SetPosition(Vec3(296, 100, 0));
    gm->gameState = GameState::Playing;
    Seconds(4);  // runs on at its speed of 2 through the 2 wide volume
    ASSERT_GT(runner->transform().position().x, 302);
    EXPECT_EQ(log->Count("OnGameFinished"), 2);
}

TEST_F(RunnerTest, LeftStepRoadsAreRemovedThreeSecondsLater) {
    GameObject* step = engine.Instantiate(gm->stepRoads[0]);
    Ref<GameObject> ref = step;
    runner->StartCoroutine(runner->RemoveGameObject(step));
    Seconds(2.9f);
    EXPECT_TRUE(ref);
    Seconds(0.2f);
    EXPECT_FALSE(ref);
}

class CoinLayingTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        runner->coinPrefab = PrefabLibrary::FromJson("TestCoin", nlohmann::json::parse(R"({"name": "Coin",
            "components": [{"type": "ZolveyCoin"}]})"));
        runner->coinsPool = std::make_unique<ObjectPool>(runner->coinPrefab, 10);
    }
    std::vector<Vec3> ActiveCoins() {
        std::vector<Vec3> out;
        for (auto* c : engine.FindObjectsOfType<ZolveyCoin>()) out.push_back(c->transform().position());
        return out;
    }
};

TEST_F(CoinLayingTest, CoinsSkipTheTakeOffKeepTheirSpacingStopBeforeTheRoadAndNumberAtMostSix) {
    std::vector<Vec3> points;
    for (int i = 0; i <= 60; ++i) points.push_back(Vec3(float(i), 0, 0));
    runner->StartCoroutine(runner->AddCoins(points, Vec3(0, 0, 0), Vec3(40, 0, 0)));
    EXPECT_TRUE(log->Contains("to Add a coin"));
    EXPECT_TRUE(ActiveCoins().empty()) << "laid after one frame";
    Frames(1);
    // From 10 on, each more than 1.5 from the last: 10, 12, 14, ... six of them.
    std::vector<Vec3> expected = {{10, 0, 0}, {12, 0, 0}, {14, 0, 0}, {16, 0, 0}, {18, 0, 0}, {20, 0, 0}};
    EXPECT_EQ(ActiveCoins(), expected);
}

TEST_F(CoinLayingTest, ShortOrNearPathsLayFewerOrNone) {
    runner->StartCoroutine(runner->AddCoins({{1, 0, 0}, {5, 0, 0}, {9.9f, 0, 0}}, Vec3(0, 0, 0), Vec3(40, 0, 0)));
    Frames(1);
    EXPECT_TRUE(ActiveCoins().empty());
    runner->StartCoroutine(
        runner->AddCoins({{10, 0, 0}, {11, 0, 0}, {13, 0, 0}, {39, 0, 0}, {40, 0, 0}}, Vec3(0, 0, 0), Vec3(40, 0, 0)));
    Frames(1);
    EXPECT_EQ(ActiveCoins(), (std::vector<Vec3>{{10, 0, 0}, {13, 0, 0}, {39, 0, 0}}));
}

TEST_F(CoinLayingTest, ASlowRunnerLaysNoCoins) {
    runner->xSpeed = 1;
    gm->levelHeights = {0, 60, 120, 180, 240};
    runner->level = 1;
    runner->transform().SetPosition(Vec3(10, 61, 0));
    runnerBody->SetVelocity(Vec3(1, 36, 0));
    runner->AddThisLevelAirRoad();
    Frames(2);
    EXPECT_FALSE(log->Contains("to Add a coin"));
    EXPECT_EQ(StepRoadsPlaced(), 1);
}

}  // namespace
}  // namespace zv::test
