// The level game played by its bot on the real levels, with every heap
// allocation counted at the C allocator. Once under way, a frame in which no
// scene is loaded and no object made or destroyed allocates nothing: the
// character's hops and contacts, the pieces' handlers, coins collected and
// stored, the HUD and the bot reading the screen all run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/level_bot.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "tests/support/allocation_count.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

class LevelAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        Paths::SetDataDir(dataDir.str());
        PlayerPrefs::Close();
    }
    void TearDown() override { PlayerPrefs::Close(); }
    test::TempDir dataDir;
};

// Frames after a level's load that belong to the load: its objects' starts.
constexpr int kSettleFrames = 2;

// The first three levels are the warm-up (each kind of event has then
// happened and the buffers have grown to what those levels need); then the
// same three are played again and every steady frame counts.
TEST_F(LevelAllocationTest, APlayedLevelAllocatesNothingOutsideLoadsAndObjectChanges) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "minutes of play under the thread checker: the other builds count";
#endif
    Engine engine;
    auto bot = std::make_unique<LevelBot>(3);
    const LevelBot& player = *bot;
    engine.GetOrAddSystem<InputSystem>().AddSource(std::move(bot));
    std::string error;
    ASSERT_TRUE(engine.Scenes().LoadBuildList(Paths::Asset("build.json"), "levels", error)) << error;
    ASSERT_TRUE(engine.Scenes().LoadNow(engine, "Level1", error)) << error;

    int frame = 0;
    while (player.Report().levelsCompleted < 3 && frame++ < 60000) engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(player.Report().levelsCompleted, 3) << "the bot did not finish three levels in " << frame << " frames";
    ASSERT_TRUE(engine.Scenes().LoadNow(engine, "Level1", error)) << error;
    int counted = 0, allocating = 0, settling = kSettleFrames;  // the reload just made
    const int pressesBefore = player.Report().presses;
    std::string first;
    for (int i = 0; i < 12000 && player.Report().levelsCompleted < 6; ++i) {
        const uint32_t taken = engine.ObjectsTaken();
        const size_t objects = engine.Objects().size();
        const std::string scene = engine.Scenes().Active().name;
        zv::testing::StartAllocationTrace();
        const long before = zv::testing::ThisThreadAllocationCount();
        engine.Frame(1.0f / 60.0f);
        const long made = zv::testing::ThisThreadAllocationCount() - before;
        zv::testing::StopAllocationTrace();
        if (engine.Scenes().Active().name != scene) settling = kSettleFrames;
        if (settling > 0) {
            --settling;
            continue;
        }
        if (engine.ObjectsTaken() != taken || engine.Objects().size() != objects) continue;
        ++counted;
        if (made == 0) continue;
        if (allocating++ == 0) {
            first = "frame " + std::to_string(i) + " (" + std::to_string(made) +
                    "): " + zv::testing::AllocationTraceReport();
        }
    }
    // The counted frames are play: hops steered by the bot and levels won.
    EXPECT_GT(counted, 2000);
    EXPECT_GE(player.Report().presses - pressesBefore, 20);
    EXPECT_EQ(player.Report().levelsCompleted, 6);
    EXPECT_EQ(allocating, 0) << allocating << " of " << counted << " counted frames allocated; the first, " << first;
}

}  // namespace
}  // namespace zv
