/*
 * Sizes a capsule's radius, height and axis by its object's world scale. The setters refuse a bad
 * value with a warning and keep the old one; a good one is stored and passed on through
 * ShapeChanged. Describe works from the stored fields at each call.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/registry.h"

namespace zv {

void RegisterCapsuleCollider(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Field("radius", &CapsuleCollider::radiusValue)
        .Field("height", &CapsuleCollider::heightValue)
        .Field("direction", &CapsuleCollider::directionValue);
}

void RegisterCapsuleColliderType() { RegisterType<CapsuleCollider>("CapsuleCollider", RegisterCapsuleCollider); }

void CapsuleCollider::SetRadius(float r) {
    if (!std::isfinite(r)) {
        Debug::LogWarning(ToString() + ": radius must be finite");
        return;
    }
    radiusValue = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (!std::isfinite(h)) {
        Debug::LogWarning(ToString() + ": height must be finite");
        return;
    }
    heightValue = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Debug::LogWarning(ToString() + ": direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(axis));
        return;
    }
    directionValue = axis;
    ShapeChanged();
}

ShapeDesc CapsuleCollider::Describe(const Vec3& worldScale) const {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    // A direction read from a file is checked here, where it is used.
    d.axis = directionValue >= 0 && directionValue <= 2 ? directionValue : 1;
    const Vec3 s = glm::abs(worldScale);
    // The caps stay round under uneven scale, so the larger of the two cross scales sizes the
    // radius.
    const float across = std::max(s[(d.axis + 1) % 3], s[(d.axis + 2) % 3]);
    d.radius = std::abs(radiusValue) * across;
    const float height = std::abs(heightValue) * s[d.axis];
    // Radius 0.5 and height 2 at scale 1 leave 0.5; at scale (2, 1, 3) the radius is 1.5 and this
    // clamps to 0, a sphere.
    d.halfHeight = std::max(0.0f, height * 0.5f - d.radius);
    return d;
}

}  // namespace zv
