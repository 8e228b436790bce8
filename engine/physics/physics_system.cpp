/*
 * Connects the engine's lifecycle to one PhysicsWorld: fixed steps, scene settings and scene
 * unloading are forwarded to it, as are the small getters and setters. Settings are read at
 * construction as well as when the engine passes them in, because the system may be created after
 * the scene has loaded.
 */
#include "engine/physics/physics_system.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/field_codec.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace zv {

PhysicsSystem::PhysicsSystem() : impl(std::make_unique<PhysicsWorld>()) {
    // Added on first use, possibly after the scene's settings went round.
    if (Engine* e = Engine::TryGet()) {
        // Bad settings are logged and do not stop construction; the valid ones are in force.
        if (std::string err; !ApplySceneSettings(e->Scenes().Settings(), err)) {
            Debug::LogError("scene " + e->Scenes().Active().name + ": settings: " + err);
        }
    }
}

// Defined here because deleting the world needs the full PhysicsWorld type, which the header only
// declares.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Get() { return Engine::Get().GetOrAddSystem<PhysicsSystem>(); }

// Unlike Get, never creates the system, and gives null when there is no engine.
PhysicsSystem* PhysicsSystem::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::FixedStep(float dt) { impl->Step(dt); }

// Starts from the defaults, so a key left out goes back to its default and does not keep the last
// scene's value. Each bad key is noted and the rest still apply: a broken gravity with
// fixedTimestep 0.01 gives default gravity, a 0.01 step and a false result.
bool PhysicsSystem::ApplySceneSettings(const nlohmann::json& settings, std::string& error) {
    Vec3 gravity = PhysicsDefaults::kGravity;
    float timestep = PhysicsDefaults::kFixedTimestep;
    int solverIterations = PhysicsDefaults::kSolverIterations;
    std::string errors;
    auto fail = [&](const std::string& what) { errors += (errors.empty() ? "" : "; ") + ("physics: " + what); };
    if (settings.is_object() && settings.contains("physics")) {
        const auto& p = settings["physics"];
        if (!p.is_object()) {
            fail("expected an object");
        } else {
            for (auto& [key, value] : p.items()) {
                if (key == "gravity") {
                    Vec3 g;
                    // Read into a local so that a failed or partial read never reaches gravity.
                    if (std::string e = ReadFloats(value, &g.x, 3, 3); !e.empty()) {
                        fail("'gravity': " + e);
                    } else if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
                        fail("'gravity': expected finite numbers");
                    } else {
                        gravity = g;
                    }
                } else if (key == "fixedTimestep") {
                    // The type is checked first, since get throws on a value that is not a number.
                    if (!value.is_number() || !(value.get<float>() >= 0.001f && value.get<float>() <= 0.5f)) {
                        fail("'fixedTimestep': expected seconds from 0.001 to 0.5");
                    } else {
                        timestep = value.get<float>();
                    }
                } else if (key == "solverIterations") {
                    // Compared as 64 bits before narrowing; 4294967297 cast straight to int would
                    // pass as 1.
                    if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 1000) {
                        fail("'solverIterations': expected a whole number from 1 to 1000");
                    } else {
                        solverIterations = int(value.get<int64_t>());
                    }
                } else {
                    fail("unknown key '" + key + "'");
                }
            }
        }
    }
    // Applied even when errors were found, and error is overwritten each time, so it is empty on
    // success.
    impl->SetGravity(gravity);
    impl->SetSolverIterations(solverIterations);
    Time::SetFixedDeltaTime(timestep);
    error = errors;
    return errors.empty();
}

// Reset does nothing unless the world is empty, so the scene's components must have left before
// this call.
void PhysicsSystem::SceneUnloaded() {
    // A reloaded scene starts from a fresh world, so it plays as the first
    // load did (Bullet's internal order depends on what came and went).
    impl->Reset();
}

Vec3 PhysicsSystem::gravity() const { return impl->gravity(); }
void PhysicsSystem::SetGravity(const Vec3& g) { impl->SetGravity(g); }
int PhysicsSystem::solverIterations() const { return impl->solverIterations(); }
// The world clamps n to 1 to 1000 where scene settings would report an error.
void PhysicsSystem::SetSolverIterations(int n) { impl->SetSolverIterations(n); }
int64_t PhysicsSystem::stepCount() const { return impl->stepCount(); }
int PhysicsSystem::bodyCount() const { return impl->bodyCount(); }
int PhysicsSystem::awakeBodyCount() const { return impl->awakeBodyCount(); }

}  // namespace zv
