// The whole road game per simulated frame (physics, game logic and the
// runner's prediction) while the autoplay bot plays, and the heap
// allocations a frame makes in steady play.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/autoplay_bot.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "road/register_types.h"
#include "road/zolvey_game_manager.h"
#include "scenery/register_types.h"
#include "tests/support/allocation_count.h"

namespace zv {
namespace {

// A frame that takes in at least this many objects adds a road segment.
constexpr uint32_t kSegmentObjects = 40;

class LineCounter : public LogSink {
public:
    void Write(LogLevel, std::string_view) override { ++lines; }
    long lines = 0;
};

struct RoadRun {
    RoadRun() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // nothing is heard; no sound device is searched for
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
// Frames are also told apart: steady ones (no object made or destroyed,
// no line logged, no touch down or up) and segment changes: the frame that
// takes in a road segment's worth of objects, the next (its bodies are
// built) and the frame that lets one go, counted together; the first
// change, which grows the physics world to its most bodies, is left out of
// the median but not of the largest. The time of the frame a segment comes
// is beside that of a median frame.
void BM_RoadAllocations(benchmark::State& state) {
    for (auto _ : state) {
        RoadRun run;
        auto lines = std::make_shared<LineCounter>();
        Debug::AddSink(lines);
        std::vector<long> perFrame, steady, segment;
        std::vector<double> frameMicros, segmentMicros;
        long coming = -1;  // the segment change under way
        bool nextFrame = false;
        for (int i = 0; i < 8400; ++i) {
            const uint32_t taken = run.engine->ObjectsTaken();
            const size_t objects = run.engine->Objects().size();
            const long logged = lines->lines;
            const auto start = std::chrono::steady_clock::now();
            long before = zv::testing::AllocationCount();
            run.engine->Frame(1.0f / 60.0f);
            const long made = zv::testing::AllocationCount() - before;
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            if (i < 600) continue;
            perFrame.push_back(made);
            frameMicros.push_back(micros);
            const uint32_t newObjects = run.engine->ObjectsTaken() - taken;
            if (nextFrame) coming += made;
            nextFrame = false;
            if (newObjects >= kSegmentObjects) {
                coming = made;
                nextFrame = true;
                segmentMicros.push_back(micros);
            }
            if (coming >= 0 && !nextFrame && objects >= run.engine->Objects().size() + kSegmentObjects) {
                segment.push_back(coming + made);
                coming = -1;
            }
            const bool quiet = newObjects == 0 && run.engine->Objects().size() == objects && lines->lines == logged &&
                               !Input::GetMouseButtonDown(0) && !Input::GetMouseButtonUp(0);
            if (quiet) steady.push_back(made);
        }
        Debug::RemoveSink(lines);
        std::vector<long> sorted = perFrame;
        std::sort(sorted.begin(), sorted.end());
        long zeroFrames = long(std::count(perFrame.begin(), perFrame.end(), 0));
        long steadyAllocating = long(std::count_if(steady.begin(), steady.end(), [](long n) { return n > 0; }));
        long steadyTotal = 0;
        for (long n : steady) steadyTotal += n;
        const long largestChange = segment.empty() ? 0 : *std::max_element(segment.begin(), segment.end());
        if (segment.size() > 1) segment.erase(segment.begin());
        std::sort(segment.begin(), segment.end());
        std::sort(frameMicros.begin(), frameMicros.end());
        std::sort(segmentMicros.begin(), segmentMicros.end());
        state.counters["median_allocs_per_frame"] = double(sorted[sorted.size() / 2]);
        state.counters["p99_allocs_per_frame"] = double(sorted[sorted.size() * 99 / 100]);
        state.counters["max_allocs_per_frame"] = double(sorted.back());
        state.counters["frames_without_allocation_pct"] = 100.0 * double(zeroFrames) / double(perFrame.size());
        state.counters["steady_frames"] = double(steady.size());
        state.counters["steady_frames_allocating"] = double(steadyAllocating);
        state.counters["allocs_per_steady_frame"] = steady.empty() ? 0 : double(steadyTotal) / double(steady.size());
        state.counters["segment_changes"] = double(segment.size());
        state.counters["allocs_per_segment_change"] = segment.empty() ? 0 : double(segment[segment.size() / 2]);
        state.counters["max_allocs_per_segment_change"] = double(largestChange);
        state.counters["median_frame_us"] = frameMicros.empty() ? 0 : frameMicros[frameMicros.size() / 2];
        state.counters["segment_frame_us"] = segmentMicros.empty() ? 0 : segmentMicros[segmentMicros.size() / 2];
    }
}
BENCHMARK(BM_RoadAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// Allocations in played frames over three runs of the road (the bot starts
// the next from the result screen): a played frame is any frame in which no
// object is made or destroyed - touches, coins laid and collected, logged
// events included; frames that make or destroy objects (segments, step
// roads, a push's anchors) are counted apart. Per run, how many played
// frames allocate: the first two grow what play needs (a reloaded scene
// makes a new Bullet world), the third is steady play.
void BM_RoadPlayedAllocations(benchmark::State& state) {
    for (auto _ : state) {
        RoadRun run;
        const ZolveyGameManager* game = ZolveyGameManager::Instance();
        int runIndex = 0;
        long played[3] = {}, playedAllocating[3] = {}, touches = 0;
        std::vector<long> objectFrames;
        for (int i = 0; i < 40000 && runIndex < 3; ++i) {
            const uint32_t taken = run.engine->ObjectsTaken();
            const size_t objects = run.engine->Objects().size();
            const long before = zv::testing::AllocationCount();
            run.engine->Frame(1.0f / 60.0f);
            const long made = zv::testing::AllocationCount() - before;
            if (ZolveyGameManager::Instance() != game) {  // the next run's scene
                game = ZolveyGameManager::Instance();
                ++runIndex;
                continue;
            }
            if (i < 120 || runIndex > 2) continue;  // the first scene's start
            if (run.engine->ObjectsTaken() != taken || run.engine->Objects().size() != objects) {
                if (runIndex == 2) objectFrames.push_back(made);
                continue;
            }
            played[runIndex]++;
            playedAllocating[runIndex] += made > 0 ? 1 : 0;
            if (runIndex == 2) touches += Input::GetMouseButtonDown(0) ? 1 : 0;
        }
        std::sort(objectFrames.begin(), objectFrames.end());
        for (int r = 0; r < 3; ++r) {
            const std::string name = "run" + std::to_string(r + 1);
            state.counters[name + "_played_frames"] = double(played[r]);
            state.counters[name + "_played_frames_allocating"] = double(playedAllocating[r]);
        }
        state.counters["run3_touches"] = double(touches);
        state.counters["run3_object_frames"] = double(objectFrames.size());
        state.counters["run3_object_frame_median_allocs"] =
            objectFrames.empty() ? 0 : double(objectFrames[objectFrames.size() / 2]);
    }
}
BENCHMARK(BM_RoadPlayedAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv

BENCHMARK_MAIN();
