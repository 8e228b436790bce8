// The road game's scene running with every heap allocation counted (this
// program replaces the C allocator; Bullet's blocks reach it through the
// engine's block pool). Once under way, a frame allocates nothing: quiet
// frames, and frames of a played run - a scripted player's touches with a
// person's timing, coins laid and collected, perfect jumps with their
// sound, particles and trail - though physics, the runner's prediction,
// the interface and the drawing system's particles and trails all run.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/autoplay_bot.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "road/register_types.h"
#include "road/zolvey_coin.h"
#include "road/zolvey_game_manager.h"
#include "road_run_test.h"
#include "scenery/register_types.h"
#include "tests/support/allocation_count.h"

namespace zv {
namespace {

class LineCounter : public LogSink {
public:
    void Write(LogLevel, std::string_view) override { ++lines; }
    long lines = 0;
};

class SteadyAllocationTest : public test::RoadRunTest {
protected:
    void SetUp() override {
        RoadRunTest::SetUp();
        Debug::AddSink(counter);
    }
    void TearDown() override {
        Debug::RemoveSink(counter);
        RoadRunTest::TearDown();
    }

    std::shared_ptr<LineCounter> counter = std::make_shared<LineCounter>();
};

TEST_F(SteadyAllocationTest, AQuietFrameOfTheRoadSceneAllocatesNothing) {
    Engine engine;
    std::string error;
    ASSERT_TRUE(engine.Scenes().LoadNow(engine, "Tandrel", error)) << error;
    for (int i = 0; i < 600; ++i) engine.Frame(1.0f / 60.0f);  // under way, buffers grown

    int steady = 0, allocating = 0;
    std::string first;
    for (int frame = 0; frame < 3600; ++frame) {
        const uint32_t taken = engine.ObjectsTaken();
        const size_t objects = engine.Objects().size();
        const long lines = counter->lines;
        const long before = zv::testing::ThisThreadAllocationCount();
        engine.Frame(1.0f / 60.0f);
        const long made = zv::testing::ThisThreadAllocationCount() - before;
        if (engine.ObjectsTaken() != taken || engine.Objects().size() != objects || counter->lines != lines) {
            continue;  // an event: objects came or went, or a line was written
        }
        ++steady;
        if (made == 0) continue;
        if (allocating++ == 0) first = "frame " + std::to_string(frame) + ": " + std::to_string(made);
    }
    EXPECT_GT(steady, 3000) << "the run hardly had a quiet frame";
    EXPECT_EQ(allocating, 0) << allocating << " of " << steady << " steady frames allocated; the first, " << first;
}

int CoinsTaken(Engine& engine) {
    int n = 0;
    engine.ComponentsOfType<ZolveyCoin>().ForEach([&](ZolveyCoin* c) { n += c->got ? 1 : 0; });
    return n;
}

// The autoplay bot plays three runs of the road (it presses the result
// screen's button to start the next). The first two are the warm-up: each
// kind of event has then happened once and the engine's and Bullet's
// buffers have reached the sizes play needs (a reloaded scene makes a new
// Bullet world, whose working arrays grow once more). In the third run
// every frame counts except those in which objects are made or destroyed
// (a road segment, a step road, a push's anchors): making objects from a
// prefab allocates by nature and is measured apart (bench_road's segment
// figure).
// Bot seeds whose third run goes further than the runs before: 3 rebuilds
// more collider shapes at once than ever, 12 switches on more pooled
// colliders at once, 16 solves a larger island than ever (Bullet's island
// lists and the solver's contact order) and rebuilds more colliders' objects.
class SteadyPlayTest : public SteadyAllocationTest, public ::testing::WithParamInterface<int> {};

TEST_P(SteadyPlayTest, APlayedRunAllocatesNothingOutsideObjectChanges) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "single-threaded play, minutes under the thread checker: the other builds count";
#endif
    Engine engine;
    engine.GetOrAddSystem<InputSystem>().AddSource(
        std::make_unique<AutoplayBot>(GetParam(), HumanTiming{0.25f, 0.08f}));
    std::string error;
    ASSERT_TRUE(engine.Scenes().LoadNow(engine, "Tandrel", error)) << error;

    const ZolveyGameManager* run = ZolveyGameManager::Instance();
    int reloads = 0, frame = 0;
    while (reloads < 2 && frame++ < 30000) {
        engine.Frame(1.0f / 60.0f);
        if (ZolveyGameManager::Instance() != run) {
            run = ZolveyGameManager::Instance();
            ++reloads;
        }
    }
    ASSERT_EQ(reloads, 2) << "the bot did not finish two runs in " << frame << " frames";
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);  // the new run's first frames

    int counted = 0, allocating = 0, touches = 0, coins = 0, lines = 0;
    std::string first;
    for (int i = 0; i < 6000 && ZolveyGameManager::Instance() == run; ++i) {
        const uint32_t taken = engine.ObjectsTaken();
        const size_t objects = engine.Objects().size();
        const int coinsBefore = CoinsTaken(engine);
        const long linesBefore = counter->lines;
        zv::testing::StartAllocationTrace();
        const long before = zv::testing::ThisThreadAllocationCount();
        engine.Frame(1.0f / 60.0f);
        const long made = zv::testing::ThisThreadAllocationCount() - before;
        zv::testing::StopAllocationTrace();
        if (engine.ObjectsTaken() != taken || engine.Objects().size() != objects) continue;
        ++counted;
        touches += Input::GetMouseButtonDown(0) ? 1 : 0;
        coins += std::max(0, CoinsTaken(engine) - coinsBefore);
        lines += counter->lines != linesBefore ? 1 : 0;
        if (made == 0) continue;
        if (allocating++ == 0) {
            first = "frame " + std::to_string(i) + " (" + std::to_string(made) +
                    "): " + zv::testing::AllocationTraceReport();
        }
    }
    // The run played: the counted frames hold touches, pickups and logged
    // events (a press that places anchors makes objects, so the touches
    // counted are those that made none: on step roads, or held back).
    EXPECT_GT(counted, 5000);
    EXPECT_GE(touches, 3);
    EXPECT_GE(coins, 3);
    EXPECT_GE(lines, 3);
    EXPECT_EQ(allocating, 0) << allocating << " of " << counted << " counted frames allocated; the first, " << first;
}

INSTANTIATE_TEST_SUITE_P(BotSeeds, SteadyPlayTest, ::testing::Values(2, 3, 12, 16));

}  // namespace
}  // namespace zv
