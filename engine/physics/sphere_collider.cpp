/*
 * Describes a sphere to the physics code from a stored radius and the object's scale, and reports
 * a change of shape when the radius is set.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/registry.h"

namespace zv {

void RegisterSphereCollider(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>().Field("radius", &SphereCollider::radiusValue);
}

void RegisterSphereColliderType() { RegisterType<SphereCollider>("SphereCollider", RegisterSphereCollider); }

void SphereCollider::SetRadius(float r) {
    if (!std::isfinite(r)) {
        Debug::LogWarning(ToString() + ": radius must be finite");
        return;
    }
    radiusValue = r;
    ShapeChanged();
}

ShapeDesc SphereCollider::Describe(const Vec3& worldScale) const {
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    const Vec3 s = glm::abs(worldScale);
    // A negative radius counts by its size: -0.5 at scale (1, -3, 2) gives 0.5 * 3 = 1.5.
    d.radius = std::abs(radiusValue) * std::max({s.x, s.y, s.z});
    return d;
}

}  // namespace zv
