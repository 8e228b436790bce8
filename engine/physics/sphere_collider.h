#pragma once
// A sphere collider; its radius grows with the largest axis of the object's scale.

#include "engine/physics/collider.h"

namespace zv {

class SphereCollider : public Collider {
public:
    float radius() const { return radiusValue; }
    void SetRadius(float r);
    ShapeDesc Describe(const Vec3& worldScale) const override;

private:
    friend void RegisterSphereCollider(TypeBuilder<SphereCollider>& t);
    float radiusValue = 0.5f;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterSphereColliderType();

}  // namespace zv
