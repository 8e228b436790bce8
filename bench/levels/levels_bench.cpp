// One level of the level game per simulated frame (physics, the pieces'
// handlers, tweens, particles and the HUD's logic, nothing drawn) while the
// level bot plays it, beside the road game's frame in bench/road. The level
// is the longest one, played from its start to the coin flight.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/level_bot.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "levels/register_types.h"
#include "scenery/register_types.h"

namespace zv {
namespace {

constexpr const char* kLevel = "Level11";

struct LevelRun {
    LevelRun() {
        RegisterLevelsTypes();
        RegisterSceneryTypes();
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        dataDir = std::filesystem::temp_directory_path() / "zolvey-bench-levels";
        std::filesystem::remove_all(dataDir);
        Paths::SetDataDir(dataDir.string());
        PlayerPrefs::Close();
        engine = std::make_unique<Engine>();
        engine->GetOrAddSystem<InputSystem>().AddSource(std::make_unique<LevelBot>(1));
        std::string error;
        if (!engine->Scenes().LoadBuildList(Paths::Asset("build.json"), "levels", error)) {
            throw std::runtime_error(error);
        }
        Restart();
    }
    ~LevelRun() {
        engine.reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dataDir);
    }
    void Restart() {
        std::string error;
        if (!engine->Scenes().LoadNow(*engine, kLevel, error)) throw std::runtime_error(error);
    }
    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
};

void BM_LevelFrame(benchmark::State& state) {
    LevelRun run;
    for (int i = 0; i < 120; ++i) run.engine->Frame(1.0f / 60.0f);  // dropped and bouncing
    long frames = 0;
    for (auto _ : state) {
        run.engine->Frame(1.0f / 60.0f);
        if (++frames % 2400 == 0) {  // about one level's play: start it again
            state.PauseTiming();
            run.Restart();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv

BENCHMARK_MAIN();
