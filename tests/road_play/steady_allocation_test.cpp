// The road game's scene running with every heap allocation counted (this
// program replaces operator new): once under way, a frame in which nothing
// happens - no object made or destroyed, no line logged - allocates
// nothing, though physics, the runner's prediction, the interface and the
// drawing system's particles and trails all run.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/input/input_system.h"
#include "road/register_types.h"
#include "scenery/register_types.h"
#include "tests/support/allocation_count.h"

namespace zv {
namespace {

class LineCounter : public LogSink {
public:
    void Write(LogLevel, std::string_view) override { ++lines; }
    long lines = 0;
};

TEST(SteadyAllocationTest, AQuietFrameOfTheRoadSceneAllocatesNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static const bool registered = [] {
        RegisterSceneryTypes();
        RegisterRoadTypes();
        return true;
    }();
    (void)registered;
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    auto dataDir = std::filesystem::temp_directory_path() / ("zolvey-steady-alloc-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    Paths::SetDataDir(dataDir.string());
    PlayerPrefs::Close();
    auto counter = std::make_shared<LineCounter>();
    Debug::AddSink(counter);
    {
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
            const long before = zv::testing::AllocationCount();
            engine.Frame(1.0f / 60.0f);
            const long made = zv::testing::AllocationCount() - before;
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
    Debug::RemoveSink(counter);
    PlayerPrefs::Close();
    std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace zv
