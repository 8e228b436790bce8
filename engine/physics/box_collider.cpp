/*
 * Turns a box's size and its object's world scale into half extents for the physics world, and
 * refuses sizes that are not finite.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/registry.h"

namespace zv {

void RegisterBoxCollider(TypeBuilder<BoxCollider>& t) { t.Base<Collider>().Field("size", &BoxCollider::sizeValue); }

void RegisterBoxColliderType() { RegisterType<BoxCollider>("BoxCollider", RegisterBoxCollider); }

void BoxCollider::SetSize(const Vec3& s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) {
        Debug::LogWarning(ToString() + ": size must be finite");
        return;
    }
    sizeValue = s;
    ShapeChanged();
}

ShapeDesc BoxCollider::Describe(const Vec3& worldScale) const {
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    // The absolute value makes mirrored scales harmless: size (2, 1, 4) at scale (1, -3, 1) gives
    // (1, 1.5, 2).
    d.halfExtents = glm::abs(sizeValue * worldScale) * 0.5f;
    return d;
}

}  // namespace zv
