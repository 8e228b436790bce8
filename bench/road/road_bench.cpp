// The whole road game per simulated frame (physics, game logic and the
// runner's prediction) while the autoplay bot plays, and the heap
// allocations a frame makes in steady play.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "app/autoplay_bot.h"
#include "engine/core/engine.h"
#include "engine/core/paths.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/input/input_system.h"
#include "road/register_types.h"
#include "scenery/register_types.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zv {
namespace {

struct RoadRun {
    RoadRun() {
        RegisterSceneryTypes();
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        RegisterRoadTypes();
        dataDir = std::filesystem::temp_directory_path() / "zolvey-bench-road";
        std::filesystem::remove_all(dataDir);
        Paths::SetDataDir(dataDir.string());
        PlayerPrefs::Close();
        engine = std::make_unique<Engine>();
        engine->GetOrAddSystem<InputSystem>().AddSource(std::make_unique<AutoplayBot>());
        std::string error;
        if (!engine->Scenes().LoadNow(*engine, "Tandrel", error)) throw std::runtime_error(error);
    }
    ~RoadRun() {
        engine.reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dataDir);
    }
    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
};

void BM_RoadFrame(benchmark::State& state) {
    RoadRun run;
    for (int i = 0; i < 600; ++i) run.engine->Frame(1.0f / 60.0f);  // the run is under way
    long frames = 0;
    for (auto _ : state) {
        run.engine->Frame(1.0f / 60.0f);
        if (++frames % 7200 == 0) {  // keep the run in play: start it again
            state.PauseTiming();
            std::string error;
            run.engine->Scenes().LoadNow(*run.engine, "Tandrel", error);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RoadFrame)->Unit(benchmark::kMicrosecond);

// Allocations per frame over a whole played run: the median is steady
// play; the largest frames are segment changes, step roads and coins.
void BM_RoadAllocations(benchmark::State& state) {
    for (auto _ : state) {
        RoadRun run;
        std::vector<long> perFrame;
        for (int i = 0; i < 8400; ++i) {
            long before = allocations.load();
            run.engine->Frame(1.0f / 60.0f);
            if (i >= 600) perFrame.push_back(allocations.load() - before);
        }
        std::vector<long> sorted = perFrame;
        std::sort(sorted.begin(), sorted.end());
        long zeroFrames = long(std::count(perFrame.begin(), perFrame.end(), 0));
        state.counters["median_allocs_per_frame"] = double(sorted[sorted.size() / 2]);
        state.counters["p99_allocs_per_frame"] = double(sorted[sorted.size() * 99 / 100]);
        state.counters["max_allocs_per_frame"] = double(sorted.back());
        state.counters["frames_without_allocation_pct"] = 100.0 * double(zeroFrames) / double(perFrame.size());
    }
}
BENCHMARK(BM_RoadAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv

BENCHMARK_MAIN();
