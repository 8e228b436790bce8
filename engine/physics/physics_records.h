#pragma once
// The physics world's records (internal to the physics folder): what a
// Bullet collision object's user pointer points to (the colliders it carries
// and the body it moves with) and the state the world keeps per body,
// collider and joint. Kept apart from the world so that the contact tracker,
// which reads them, does not depend on the world that owns the tracker.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/collider.h"

namespace zv {

class Collider;
class Joint;
class PhysicsWorld;
class Rigidbody;

// Collision filter groups: which kinds of objects may touch.
enum FilterGroup : int {
    kGroupDynamic = 1,
    kGroupKinematic = 2,
    kGroupStatic = 4,
    kGroupTriggerOnDynamic = 8,
    kGroupTriggerOnKinematic = 16,
    kGroupTriggerStatic = 32,
};

struct PhysObject {
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body's solid part
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    Rigidbody* body = nullptr;     // the body it moves with, or none (static)
    std::vector<Collider*> parts;  // compound child index -> collider
    bool trigger = false;
    bool inWorld = false;

    Collider* PartAt(int index) const {
        if (index < 0 || size_t(index) >= parts.size()) return parts.size() == 1 ? parts[0] : nullptr;
        return parts[size_t(index)];
    }
    void ClearShape() {
        shape.reset();
        childShapes.clear();
        parts.clear();
    }
};

struct BodyState {
    PhysicsWorld* world = nullptr;
    Rigidbody* rb = nullptr;
    PhysObject solid;
    std::vector<Collider*> colliders;  // solid and trigger, in joining order
    uint64_t seenVersion = 0;          // transform version the body last wrote or read
    Vec3 seenScale{1};
    bool dirty = true;    // shape or kind to (re)build at the next sync
    bool awake = false;   // awake after the last step
    bool pushed = false;  // on the world's list of bodies with forces to apply
    Vec3 force{0}, torque{0}, deltaV{0}, deltaW{0};

    btRigidBody* rigid() const { return static_cast<btRigidBody*>(solid.object.get()); }
    bool built() const { return solid.object != nullptr; }
};

struct ColliderState {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    uint64_t id = 0;                                    // joining order: stable order of queries and events
    Rigidbody* owner = nullptr;                         // body it is a part of, or none
    bool pending = true;                                // owner to be worked out at the next sync
    std::unique_ptr<PhysObject> own;                    // static solid or trigger
    bool dirty = true;                                  // own object's shape to rebuild
    btTransform local = btTransform::getIdentity();     // shape pose in the owner body's frame
    btTransform inObject = btTransform::getIdentity();  // shape pose in its collision object's frame
    PhysObject* holder = nullptr;                       // the collision object that carries the shape now
    ShapeDesc desc;
    uint64_t seenVersion = 0;
    Vec3 seenScale{1};
};

struct JointState {
    PhysicsWorld* world = nullptr;
    Joint* joint = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    bool dirty = true;
};

}  // namespace zv
