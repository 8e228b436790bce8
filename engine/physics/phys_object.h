#pragma once
// What a Bullet collision object's user pointer points to: the colliders it
// carries and the body it moves with (internal to the physics folder). Kept
// apart from the world so that the contact tracker, which reads it, does not
// depend on the world that owns the tracker.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace zv {

class Collider;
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

}  // namespace zv
