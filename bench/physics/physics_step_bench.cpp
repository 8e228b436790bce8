// Cost of one physics step of the road: a chain of N blocks (2 x 0.5 x 1,
// 1 kg) hinged end to end and pinned at both ends, a runner sphere on it
// whose horizontal speed is set every step, and the runner's trajectory
// prediction once per frame, as the road game does. Without the runner a
// block in the middle is moved up and down, as a finger drags the road, so
// that the chain is timed moving; every road run checks that all its
// bodies were awake at the end (a sleeping chain costs next to nothing).
//   bench_physics_step --benchmark_filter=RoadStep

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/spring_joint.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/register_types.h"

namespace zv {
namespace {

// Runs along +x and predicts its flight after every frame.
class BenchRunner : public Component {
public:
    float xSpeed = 2;
    float roadEnd = 0;
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        rb->SetVelocity({xSpeed, rb->velocity().y, 0});
        // A treadmill: back to the start before the end of the road.
        if (transform().position().x > roadEnd - 4) transform().SetPosition({4, 0.75f, 0});
    }
    void LateUpdate() override {
        auto* tp = GetComponent<TrajectoryPredictor>();
        tp->debugLineDuration = 1 / 60.0f;
        tp->Predict(GetComponent<Rigidbody>());
        hits += tp->hitSomething();
    }
    int64_t hits = 0;
};
// Moves its block up and down, a finger's slow drag on the road.
class BenchWave : public Component {
public:
    void FixedUpdate() override {
        clock += Time::fixedDeltaTime();
        GetComponent<Rigidbody>()->SetVelocity({0, 1.5f * std::cos(2.0f * clock), 0});
    }
    float clock = 0;
};

void RegisterBenchTypes() {
    static const bool once =
        (RegisterEngineTypes(), RegisterType<BenchRunner>("BenchRunner"), RegisterType<BenchWave>("BenchWave"));
    (void)once;
}

struct Road {
    std::unique_ptr<Engine> engine;
    BenchRunner* runner = nullptr;
};

Road MakeRoad(int blocks, float support, bool withRunner) {
    RegisterBenchTypes();
    Road r;
    r.engine = std::make_unique<Engine>();
    Engine& e = *r.engine;
    std::vector<GameObject*> chain;
    for (int i = 0; i < blocks; ++i) {
        GameObject* b = e.CreateObject("Block" + std::to_string(i));
        b->tag = "RoadBlock";
        b->transform().SetPosition({2.0f * float(i), 0, 0});
        b->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 1});
        Rigidbody* rb = b->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                           RigidbodyConstraints::FreezeRotationY);
        if (support > 0) {
            auto* s = b->AddComponent<SpringJoint>();
            s->SetSpring(support);
            s->SetDamper(2);
        }
        chain.push_back(b);
    }
    for (int i = 0; i + 1 < blocks; ++i) {
        auto* h = chain[size_t(i)]->AddComponent<HingeJoint>();
        h->SetAxis({0, 0, 1});
        h->SetAnchor({1, 0, 0});
        h->SetConnectedBody(chain[size_t(i) + 1]->GetComponent<Rigidbody>());
    }
    chain.front()->AddComponent<FixedJoint>();
    chain.back()->AddComponent<FixedJoint>();
    if (!withRunner) chain[chain.size() / 2]->AddComponent<BenchWave>();
    if (withRunner) {
        GameObject* p = e.CreateObject("Runner");
        p->transform().SetPosition({4, 0.75f, 0});
        p->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* rb = p->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
        auto* tp = p->AddComponent<TrajectoryPredictor>();
        tp->stepSize = 0.05f;
        tp->iterationLimit = 200;
        r.runner = p->AddComponent<BenchRunner>();
        r.runner->roadEnd = 2.0f * float(blocks - 1);
    }
    // Settle before measuring.
    for (int i = 0; i < 100; ++i) e.Frame(0.02f);
    return r;
}

// One frame with exactly one physics step (0.02 s) and one prediction.
void RoadStep(benchmark::State& state, float support, bool withRunner) {
    const int blocks = int(state.range(0));
    Road road = MakeRoad(blocks, support, withRunner);
    for (auto _ : state) road.engine->Frame(0.02f);
    PhysicsSystem& physics = PhysicsSystem::Get();
    const int awake = physics.awakeBodyCount();
    const int bodies = blocks + (withRunner ? 1 : 0);
    if (awake < bodies) {
        const std::string why = std::to_string(bodies - awake) + " of " + std::to_string(bodies) +
                                " bodies asleep: this would time a resting road";
        state.SkipWithError(why.c_str());
        return;
    }
    state.counters["blocks"] = blocks;
    state.counters["awake"] = physics.awakeBodyCount();
    state.counters["us_per_block"] =
        benchmark::Counter(double(blocks), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (road.runner) state.counters["hit_rate"] = double(road.runner->hits) / double(state.iterations() + 100);
}

void RoadStepBare(benchmark::State& s) { RoadStep(s, 0, true); }
void RoadStepOnSprings(benchmark::State& s) { RoadStep(s, 100, true); }
void RoadStepNoRunner(benchmark::State& s) { RoadStep(s, 100, false); }

BENCHMARK(RoadStepBare)->Arg(25)->Arg(50)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoadStepOnSprings)->Arg(25)->Arg(50)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoadStepNoRunner)->Arg(25)->Arg(400)->Unit(benchmark::kMicrosecond);

// The prediction alone, for a runner high above a long road: the whole
// path is cast, piece by piece, before it meets a block.
void Prediction(benchmark::State& state) {
    Road road = MakeRoad(int(state.range(0)), 100, true);
    GameObject* p = road.engine->Find("Runner");
    auto* rb = p->GetComponent<Rigidbody>();
    auto* tp = p->GetComponent<TrajectoryPredictor>();
    p->transform().SetPosition({10, 40, 0});
    rb->SetVelocity({6, 25, 0});
    Physics::SyncTransforms();
    for (auto _ : state) {
        tp->Predict(rb);
        benchmark::DoNotOptimize(tp->predictionPoints().data());
    }
    state.counters["points"] = double(tp->predictionPoints().size());
}
BENCHMARK(Prediction)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv

BENCHMARK_MAIN();
