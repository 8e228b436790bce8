/*
 * Builds box and sphere objects in the engine that Engine::Get() returns, so a test declares its
 * Engine first. A mass above zero adds a Rigidbody; the default leaves a bare collider.
 */
#pragma once
// Small helpers for building physics scenes in tests.

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace zv::test {

inline GameObject* MakeBox(const std::string& name, const Vec3& pos, const Vec3& size, float mass = 0) {
    GameObject* go = Engine::Get().CreateObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    if (mass > 0) go->AddComponent<Rigidbody>()->SetMass(mass);
    return go;
}

inline GameObject* MakeSphere(const std::string& name, const Vec3& pos, float radius, float mass = 0) {
    GameObject* go = Engine::Get().CreateObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    if (mass > 0) go->AddComponent<Rigidbody>()->SetMass(mass);
    return go;
}

// Runs frames of exactly one fixed step each.
inline void Steps(Engine& e, int n) {
    // 0.02 s is the default fixed timestep; with another timestep a frame no longer means one
    // step.
    for (int i = 0; i < n; ++i) e.Frame(0.02f);
}

}  // namespace zv::test
