#pragma once
// Small helpers shared by the physics world's sources (physics_world*.cpp).

#include "engine/physics/physics_world.h"

namespace zv {

inline bool SameScale(const Vec3& a, const Vec3& b) {
    Vec3 d = glm::abs(a - b);
    return d.x <= 1e-5f && d.y <= 1e-5f && d.z <= 1e-5f;
}

inline constexpr int kTouchesBodies = kGroupDynamic | kGroupTriggerOnDynamic | kGroupTriggerOnKinematic;

inline btTransform PoseOf(const Transform& t) { return MakePose(t.position(), t.rotation()); }

}  // namespace zv
