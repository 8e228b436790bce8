#include "engine/physics/one_way.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {

// How deep a body coming down may already sit in the top and still land:
// a resting or pushed contact sinks in a little from step to step.
constexpr float kTopTolerance = 0.5f;
// Faster than this upwards (against the platform) a body is passing up.
constexpr float kRiseSpeed = 1.0f;

bool IsOneWay(const PhysObject& o) {
    for (const Collider* c : o.parts) {
        if (c && c->oneWay()) return true;
    }
    return false;
}

float VerticalSpeed(const PhysObject& o) { return o.body ? o.body->velocity().y : 0.0f; }

void Box(const btCollisionObject& obj, btVector3& lo, btVector3& hi) {
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
}

bool PassesBelow(const btCollisionObject& platform, const PhysObject& p, const btCollisionObject& other,
                 const PhysObject& o, float dt) {
    btVector3 plo, phi, olo, ohi;
    Box(platform, plo, phi);
    Box(other, olo, ohi);
    const float relative = VerticalSpeed(o) - VerticalSpeed(p);
    const float bottomBefore = float(olo.y()) - relative * dt;
    // Sitting in the top is landed only for a body not rising through it.
    const float tolerance = relative < kRiseSpeed ? kTopTolerance : 0.0f;
    return bottomBefore < float(phi.y()) - tolerance;
}

}  // namespace

bool OneWayPassesThrough(const btCollisionObject& x, const btCollisionObject& y, float dt) {
    auto* ox = static_cast<const PhysObject*>(x.getUserPointer());
    auto* oy = static_cast<const PhysObject*>(y.getUserPointer());
    if (!ox || !oy) return false;
    const bool xOneWay = IsOneWay(*ox), yOneWay = IsOneWay(*oy);
    if (xOneWay == yOneWay) return false;  // neither, or two platforms: as usual
    return xOneWay ? PassesBelow(x, *ox, y, *oy, dt) : PassesBelow(y, *oy, x, *ox, dt);
}

bool OneWayDispatcher::needsResponse(const btCollisionObject* x, const btCollisionObject* y) {
    return btCollisionDispatcher::needsResponse(x, y) && !OneWayPassesThrough(*x, *y, stepTime);
}

}  // namespace zv
