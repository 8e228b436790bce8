// Engine cost per frame: components with a per-frame moment, idle objects,
// and cloning a small prefab.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace zv {
namespace {

// Does next to nothing per update, so the time measured is mostly the engine's cost of reaching
// the component.
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};
class Marker : public Component {};

// The static makes registration happen once, although both benchmarks call this and the library
// may enter each of them several times.
void RegisterBenchTypes() {
    static const bool once = RegisterType<Spinner>("BenchSpinner") && RegisterType<Marker>("BenchMarker");
    (void)once;
}

void BM_Frame(benchmark::State& state) {
    RegisterBenchTypes();
    Engine engine;
    const int active = int(state.range(0));
    const int idle = int(state.range(1));
    for (int i = 0; i < active; ++i) engine.CreateObject("a")->AddComponent<Spinner>();
    for (int i = 0; i < idle; ++i) engine.CreateObject("i")->AddComponent<Marker>();
    // One frame runs untimed, so work done only on the first frame stays out of the result.
    engine.Frame(1 / 60.f);
    for (auto _ : state) engine.Frame(1 / 60.f);
    state.counters["objects"] = double(active + idle);
}
// Pairs of active and idle counts: an empty engine as the base, each kind alone, then both
// together.
BENCHMARK(BM_Frame)
    ->Args({0, 0})
    ->Args({1000, 0})
    ->Args({0, 10000})
    ->Args({1000, 10000})
    ->Unit(benchmark::kMicrosecond);

void BM_ClonePrefab(benchmark::State& state) {
    RegisterBenchTypes();
    Engine engine;
    Prefab p = PrefabLibrary::FromJson("BenchCoin", nlohmann::json::parse(R"({"name": "Coin", "tag": "Coin",
            "components": [{"type": "BenchSpinner"}, {"type": "BenchMarker"}],
            "children": [{"name": "Model", "position": [0, 0.5, 0]}, {"name": "Glow"}]})"));
    for (auto _ : state) {
        GameObject* go = engine.Instantiate(p, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
        benchmark::DoNotOptimize(go);
        // Removing the clone and running a frame are left out of the timing, so only the cloning
        // counts and clones do not pile up between iterations.
        state.PauseTiming();
        engine.Destroy(go);
        engine.Frame(1 / 60.f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClonePrefab)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv

BENCHMARK_MAIN();
