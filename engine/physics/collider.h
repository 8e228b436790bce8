#pragma once
// Base of the box, sphere and capsule colliders. A collider belongs to the
// nearest rigid body on its object or above it (a child collider is a part
// of that body's compound shape); with no body above it, it is static.
// A trigger reports overlaps instead of colliding.

#include <cstdint>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_state.h"

namespace zv {

class Rigidbody;

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape in its own frame (its object's frame moved by center),
// already sized by its object's world scale.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float halfHeight = 0;    // capsule: half the distance between the two cap centres
    int axis = 1;            // capsule: 0 x, 1 y, 2 z
    // Too small in some direction to collide with anything.
    bool Degenerate() const;
};

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{0}, max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool Contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool on);
    // Offset of the shape from the object's origin, in the object's own frame.
    const Vec3& center() const { return centerValue; }
    void SetCenter(const Vec3& c);
    // Layer 0..31, matched against the layer masks of queries and predictions.
    int layer() const { return layerValue; }
    void SetLayer(int layer);
    // Surface: friction and bounciness of two colliders in contact are averaged.
    float friction() const { return frictionValue; }
    void SetFriction(float f);
    float bounciness() const { return bouncinessValue; }
    void SetBounciness(float b);
    // A one-way platform: bodies coming from below pass through it (no
    // contact, no trigger enter) and only those coming down onto its top
    // meet it, as a jump through a floating ledge lands on it.
    bool oneWay() const { return oneWayValue; }
    void SetOneWay(bool on) { oneWayValue = on; }

    // The body this collider is a part of, or none when it is static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as the physics world has it.
    Bounds bounds() const;
    // The shape sized for the given world scale of its object.
    virtual ShapeDesc Describe(const Vec3& worldScale) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // The physics world's record of it (opaque outside the physics folder).
    ColliderState* physicsState() const { return state.get(); }

protected:
    // Size or shape fields changed: the physics world rebuilds it.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend void RegisterColliderFields(TypeBuilder<Collider>& t);

    bool trigger = false;
    Vec3 centerValue{0};
    int layerValue = 0;
    float frictionValue = 0.6f;
    float bouncinessValue = 0;
    bool oneWayValue = false;
    PhysicsStatePtr<ColliderState> state;  // set while the physics world holds it
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterColliderType();

}  // namespace zv
