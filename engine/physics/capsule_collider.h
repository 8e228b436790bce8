#pragma once
// A capsule collider: a cylinder with half-sphere caps along one of the
// object's axes (direction 0 = x, 1 = y, 2 = z); height includes the caps.

#include "engine/physics/collider.h"

namespace zv {

class CapsuleCollider : public Collider {
public:
    float radius() const { return radiusValue; }
    void SetRadius(float r);
    float height() const { return heightValue; }
    void SetHeight(float h);
    int direction() const { return directionValue; }
    void SetDirection(int axis);
    ShapeDesc Describe(const Vec3& worldScale) const override;

private:
    friend void RegisterCapsuleCollider(TypeBuilder<CapsuleCollider>& t);
    float radiusValue = 0.5f;
    float heightValue = 2;
    int directionValue = 1;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterCapsuleColliderType();

}  // namespace zv
