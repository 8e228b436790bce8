// Cost of a drawn frame in a 540x960 window under Xvfb (Mesa llvmpipe):
// an empty scene (sky only), a road-like scene built here (ground, three
// road segments of blocks, step roads, coins, a runner with its trail,
// sparks, a label, shadows and fog), and the road game's scene "Tandrel"
// when it loads. Each iteration is one whole engine frame, swap included.
// The ratios to the empty scene are printed at the end.
// --screenshots DIR saves each scene's picture after its warm-up frames
// (DIR/BM_EmptyScene.png ...), to compare pictures between builds.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <map>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "road/register_types.h"
#include "scenery/register_types.h"
#include "tests/support/xvfb.h"

namespace zv {
namespace {

std::string screenshotDir;

MaterialPtr Colour(const char* hex) {
    std::string err;
    return MaterialLibrary::FromJson({{"color", hex}}, &err);
}

GameObject* Mesh(Engine& e, const char* name, const char* mesh, const MaterialPtr& m, Vec3 pos, Vec3 scale) {
    GameObject* go = e.CreateObject(name);
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = MeshLibrary::Get(mesh);
    r->SetSharedMaterial(m);
    return go;
}

GameObject* AddCamera(Engine& e) {
    GameObject* cam = e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({13, 6, -24});
    cam->transform().SetEulerAngles({8, 0, 0});
    cam->AddComponent<Camera>();
    return cam;
}

void BuildEmpty(Engine& e) { AddCamera(e); }

void BuildRoadLike(Engine& e) {
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(60);
    RenderSettings::SetFogEndDistance(320);
    AddCamera(e);
    GameObject* sun = e.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    Mesh(e, "Ground", "plane", Colour("#7cc86a"), {150, -2, 20}, {40, 1, 10});
    MaterialPtr block = Colour("#f0a030"), step = Colour("#5fa8e8"), coin = Colour("#ffd23f");
    for (int i = 0; i < 150; ++i) {  // three 50-block segments, 2 units a block
        Mesh(e, "Block", "box", block, {float(i) * 2.05f, 0, 0}, {2, 0.5f, 1});
    }
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < 12; ++i) {
            Mesh(e, "Step", "box", step, {40 + float(s) * 60 + float(i) * 2.05f, 8 + float(s) * 6, 0}, {2, 0.5f, 1});
        }
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* c = Mesh(e, "Coin", "cylinder", coin, {20 + float(i) * 3, 4, 0}, {0.8f, 0.05f, 0.8f});
        c->transform().SetEulerAngles({90, 0, 0});
    }
    GameObject* runner = Mesh(e, "Runner", "sphere", Colour("#e84a5f"), {13, 1, 0}, Vec3(1));
    auto* trail = runner->AddComponent<TrailRenderer>();
    trail->time = 0.8f;
    auto* sparks = runner->AddComponent<ParticleSystem>();
    sparks->main.worldSpace = true;
    sparks->main.startLifetime = 1;
    sparks->main.startSize = 0.2f;
    sparks->emission.rateOverTime = 60;
    GameObject* label = e.CreateObject("Label");
    label->transform().SetPosition({13, 4, 0});
    label->AddComponent<TextMesh>()->text = "120m";
    // The runner moves so that the trail and shadows change every frame.
    struct Mover : public Component {
        void Update() override { transform().Translate({2 * Time::deltaTime(), 0, 0}, Space::World); }
    };
    runner->AddComponent<Mover>();
}

// One timed frame, in a function of its own so that a profiler can count
// just these (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(Engine& engine) {
    engine.Frame(1 / 60.0f);
    glFinish();
}

void RunFrames(benchmark::State& state, const char* name, void (*build)(Engine&), const char* scene) {
    Application::Reset();
    Engine engine;
    std::string error;
    DisplayOptions o;
    auto display = Display::Open(o, error);
    if (!display || !engine.GetOrAddSystem<RenderSystem>().AttachDisplay(std::move(display), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (scene) {
        if (!engine.Scenes().LoadNow(engine, scene, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    } else {
        build(engine);
    }
    engine.RunFrames(10);  // first uploads and shader warm-up
    if (!screenshotDir.empty()) {
        std::string path = screenshotDir + "/" + name + ".png";
        if (!engine.GetSystem<RenderSystem>()->SaveLastFrame(path, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    for (auto _ : state) MeasuredFrame(engine);
    const RenderStats& s = engine.GetSystem<RenderSystem>()->stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["shadow_texels"] = s.shadowTexels;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyScene(benchmark::State& s) { RunFrames(s, "BM_EmptyScene", BuildEmpty, nullptr); }
void BM_RoadLikeScene(benchmark::State& s) { RunFrames(s, "BM_RoadLikeScene", BuildRoadLike, nullptr); }
void BM_TandrelScene(benchmark::State& s) { RunFrames(s, "BM_TandrelScene", nullptr, "Tandrel"); }

BENCHMARK(BM_EmptyScene)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RoadLikeScene)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TandrelScene)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Keeps each benchmark's real and CPU time per frame to print the ratios
// (pinned to one core, Mesa draws on the benchmark's thread: CPU time is
// then the drawing's cost with less of the machine's load in it).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations == 0) continue;
            std::string name = r.benchmark_name();
            times[name.substr(0, name.find('/'))] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto empty = times.find("BM_EmptyScene");
        if (empty == times.end() || empty->second.real <= 0 || empty->second.cpu <= 0) return;
        const Figures& e = empty->second;
        for (auto& [name, t] : times) {
            if (name != empty->first)
                std::printf("%s / BM_EmptyScene frame time: %.2f (CPU %.2f)\n", name.c_str(), t.real / e.real,
                            t.cpu / e.cpu);
        }
    }
    struct Figures {
        double real = 0, cpu = 0;
    };
    std::map<std::string, Figures> times;
};

}  // namespace
}  // namespace zv

int main(int argc, char** argv) {
    zv::test::Xvfb xvfb;
    if (!xvfb.ok()) {
        std::fprintf(stderr, "bench_render: %s\n", xvfb.problem().c_str());
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    zv::RegisterSceneryTypes();
    zv::Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    zv::RegisterRoadTypes();
    char tmpl[] = "/tmp/zolvey-bench-XXXXXX";
    if (char* dir = mkdtemp(tmpl)) zv::Paths::SetDataDir(dir);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) != "--screenshots") continue;
        zv::screenshotDir = argv[i + 1];
        for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    benchmark::Initialize(&argc, argv);
    zv::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    zv::PlayerPrefs::Close();
    return 0;
}
