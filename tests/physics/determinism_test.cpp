/*
 * Plays one busy physics scene twice and requires bit-for-bit equal results, not merely close
 * ones. RunScene builds the scene in the engine it is given, drives it with fixed frame times and
 * inputs tied to the frame number, and returns the final poses as one flat list. One test compares
 * two separate engines, the other two loads in a single engine, where state left over from the
 * first run could show up.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/physics/physics_system.h"
#include "physics_test_util.h"
#include "road_chain.h"

namespace zv {
namespace {

// A chain with a runner on it, pushed and let go, plus a pile of boxes
// falling onto the ground; every body's pose after four seconds.
std::vector<float> RunScene(Engine& engine) {
    test::MakeBox("Ground", {0, -5, 0}, {200, 1, 10});
    test::ChainOptions o;
    o.support = 100;
    auto blocks = test::MakeRoadChain(o);
    GameObject* runner = test::MakeSphere("Runner", blocks[12]->transform().position() + Vec3(0, 0.75f, 0), 0.5f, 1);
    // Each unit box sits 1 higher and 0.3 further along x than the last, so the stack leans: box 9
    // starts at (62.7, 9).
    for (int i = 0; i < 10; ++i)
        test::MakeBox("Box" + std::to_string(i), {60.0f + 0.3f * float(i), float(i), 0}, {1, 1, 1}, 1);
    Rigidbody* pushed = blocks[12]->GetComponent<Rigidbody>();
    for (int frame = 0; frame < 240; ++frame) {
        if (frame >= 60 && frame < 90) pushed->AddForce({0, -300, 0});
        // Only y is carried over, so gravity and the chain still move the runner vertically while
        // x and z are imposed every frame.
        runner->GetComponent<Rigidbody>()->SetVelocity(
            {frame > 100 ? 2.0f : 0.0f, runner->GetComponent<Rigidbody>()->velocity().y, 0});
        engine.Frame(1 / 60.0f);
    }
    std::vector<float> out;
    for (auto& go : engine.Objects()) {
        if (!go->GetComponent<Rigidbody>()) continue;
        const Vec3 p = go->transform().position();
        const Quat q = go->transform().rotation();
        // Seven floats per body in engine.Objects() order, so value 16 is the third body's z (16 =
        // 2 * 7 + 2).
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(DeterminismTest, TwoRunsOfTheSameSceneGiveIdenticalPoses) {
    std::vector<float> first, second;
    {
        Engine engine;
        first = RunScene(engine);
    }
    {
        Engine engine;
        second = RunScene(engine);
    }
    ASSERT_EQ(first.size(), second.size());
    // Two empty lists would pass the loop below without comparing anything.
    ASSERT_FALSE(first.empty());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}

TEST(DeterminismTest, AReloadedScenePlaysAsTheFirstLoadDid) {
    Engine engine;
    std::string error;
    const auto empty = nlohmann::json::parse(R"({"objects": []})");
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "Play", empty, error));
    std::vector<float> first = RunScene(engine);
    // The first run's objects must be gone, or RunScene would add their poses to the second list.
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "Play", empty, error));
    EXPECT_EQ(PhysicsSystem::Get().bodyCount(), 0);
    std::vector<float> second = RunScene(engine);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}

}  // namespace
}  // namespace zv
