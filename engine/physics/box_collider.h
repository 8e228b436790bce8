#pragma once
// A box collider: size along the object's own axes, centred on center.

#include "engine/physics/collider.h"

namespace zv {

class BoxCollider : public Collider {
public:
    const Vec3& size() const { return sizeValue; }
    void SetSize(const Vec3& s);
    ShapeDesc Describe(const Vec3& worldScale) const override;

private:
    friend void RegisterBoxCollider(TypeBuilder<BoxCollider>& t);
    Vec3 sizeValue{1};
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterBoxColliderType();

}  // namespace zv
