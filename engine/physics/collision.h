#pragma once
// What a contact callback receives: the other collider and the contact
// points of this step. Pointers stay valid for the callback only.

#include <vector>

#include "engine/base/math.h"

namespace zv {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point{0};         // world position, halfway between the two surfaces
    Vec3 normal{0};        // unit, points from the other collider towards this one
    float separation = 0;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, or none when it is static
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Total impulse the solver applied to this side in the step (N s).
    Vec3 impulse{0};
    std::vector<ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[size_t(i)]; }
};

}  // namespace zv
