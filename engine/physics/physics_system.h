#pragma once
// The physics service of the engine: a Bullet world that takes one fixed
// step per FixedStep and then tells the components of both objects about
// the contacts and trigger overlaps of that step. Components add it
// themselves; a scene sets it up in its settings:
//   "settings": {"physics": {"gravity": [0, -9.81, 0], "fixedTimestep": 0.02,
//                            "solverIterations": 10}}

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/math.h"
#include "engine/core/engine.h"

namespace zv {

class PhysicsWorld;

struct PhysicsDefaults {
    static constexpr Vec3 kGravity{0, -9.81f, 0};
    static constexpr float kFixedTimestep = 0.02f;
    static constexpr int kSolverIterations = 10;
};

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The engine's physics system, added on first use.
    static PhysicsSystem& Get();
    // The engine's physics system if there is one (none during shutdown).
    static PhysicsSystem* Find();

    int Priority() const override { return 0; }
    void FixedStep(float dt) override;
    bool ApplySceneSettings(const nlohmann::json& settings, std::string& error) override;
    void SceneUnloaded() override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    int solverIterations() const;
    void SetSolverIterations(int n);
    int64_t stepCount() const;
    int bodyCount() const;
    int awakeBodyCount() const;

    PhysicsWorld& world() { return *impl; }

private:
    std::unique_ptr<PhysicsWorld> impl;
};

}  // namespace zv
