/*
 * Links a collider component to the physics world while it is enabled. Enabling adds it to the
 * world and disabling removes it; in between, state points to the world's record. Setters store
 * their field first and then, where the world must know, call ShapeChanged. Questions about the
 * body and the bounds are answered from the record when there is one.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {
constexpr float kSmallest = 1e-4f;
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void RegisterColliderFields(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::trigger)
        .Field("center", &Collider::centerValue)
        .Field("layer", &Collider::layerValue)
        .Field("friction", &Collider::frictionValue)
        .Field("bounciness", &Collider::bouncinessValue)
        .Field("oneWay", &Collider::oneWayValue);
}

void RegisterColliderType() { RegisterType<Collider>("Collider", RegisterColliderFields); }

bool ShapeDesc::Degenerate() const {
    switch (kind) {
        case ShapeKind::Box:
            return halfExtents.x < kSmallest || halfExtents.y < kSmallest || halfExtents.z < kSmallest;
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            // Negated so that a NaN radius counts as degenerate too. A capsule's halfHeight may be
            // 0, as it is then a sphere.
            return !(radius >= kSmallest);
    }
    return true;
}

Collider::~Collider() {
    // Normally OnDisable has let go already; a half-destroyed collider tells nobody.
    if (state) state->world->Remove(this, false);
}

void Collider::OnEnable() { PhysicsSystem::Get().world().Add(this); }

void Collider::OnDisable() {
    if (state) state->world->Remove(this);
}

// Without a state only the field has changed, so setters may be called on a disabled collider.
void Collider::ShapeChanged() {
    if (state) state->world->ColliderChanged(this);
}

void Collider::SetIsTrigger(bool on) {
    if (trigger == on) return;
    trigger = on;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
    if (!Finite(c)) {
        Debug::LogWarning(ToString() + ": center must be finite");
        return;
    }
    centerValue = c;
    ShapeChanged();
}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogWarning(ToString() + ": layer must be 0 to 31, not " + std::to_string(layer));
        return;
    }
    // Only stored: no ShapeChanged here, unlike the other setters in this file.
    layerValue = layer;
}

void Collider::SetFriction(float f) {
    // A value that is not finite leaves the old one; a negative one becomes 0, and there is no
    // upper limit.
    if (std::isfinite(f)) frictionValue = std::max(0.0f, f);
    ShapeChanged();
}

void Collider::SetBounciness(float b) {
    if (std::isfinite(b)) bouncinessValue = std::clamp(b, 0.0f, 1.0f);
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!state) return nullptr;
    // While the record is pending its owner is not used; the nearest body with a physics state is
    // looked up instead, starting at the collider's own object.
    if (!state->pending) return state->owner;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->physicsState()) return rb;
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    const Vec3 scale = transform().lossyScale();
    const ShapeDesc d = Describe(scale);
    Vec3 center = transform().position() + transform().rotation() * (centerValue * scale);
    glm::mat3 r = glm::mat3_cast(transform().rotation());
    // Once a physics object exists its pose replaces the transform's, which may differ from it.
    if (state && state->holder && state->holder->object) {
        const btTransform pose = state->holder->object->getWorldTransform() * state->inObject;
        center = FromBt(pose.getOrigin());
        r = glm::mat3_cast(FromBt(pose.getRotation()));
    }
    Vec3 extents(0);
    switch (d.kind) {
        case ShapeKind::Box:
            // Each column of r is one of the box's axes in world space. A cube of half extent 1
            // turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x and y.
            for (int i = 0; i < 3; ++i) extents += glm::abs(r[i]) * d.halfExtents[i];
            break;
        case ShapeKind::Sphere:
            extents = Vec3(d.radius);
            break;
        case ShapeKind::Capsule:
            // The segment between the cap centres, grown by the radius on every side: upright with
            // halfHeight 0.5 and radius 0.5 gives (0.5, 1, 0.5).
            extents = glm::abs(r[d.axis]) * d.halfHeight + Vec3(d.radius);
            break;
    }
    return {center - extents, center + extents};
}

}  // namespace zv
