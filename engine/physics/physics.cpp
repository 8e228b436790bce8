/*
 * Answers overlap, ray and sphere-sweep queries against the Bullet world and maps each Bullet
 * object hit back to the collider that was struck. The static calls turn a layer mask and trigger
 * choice into a QueryFilter and pass it to the engine's PhysicsWorld, where Bullet finds
 * candidates and the filter decides which count. Filtering runs in two stages, first on the whole
 * collision object and then on the single collider, because one object can carry several colliders
 * on different layers.
 */
#include "engine/physics/physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {

// Longest ray or sweep handed to Bullet; "infinite" queries are cut here.
constexpr float kLongestQuery = 1e5f;

bool WantsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction q) {
    QueryFilter f;
    f.layerMask = layerMask;
    f.triggers = WantsTriggers(q);
    return f;
}

// Skips objects with no record or no colliders left. Layers are not tested here, since the parts
// of one object may differ in layer; Accepts does that per part.
bool ObjectMayHit(const btCollisionObject* obj, const QueryFilter& filter) {
    auto* o = static_cast<const PhysObject*>(obj->getUserPointer());
    return o && !o->parts.empty() && filter.MayHit(*o);
}

// For a compound shape Bullet reports the child index in m_triangleIndex. Without shape info, -1
// makes PartAt give the sole collider, or null if the object has several.
Collider* PartHit(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info) {
    auto* o = static_cast<const PhysObject*>(obj->getUserPointer());
    return o ? o->PartAt(info ? info->m_triangleIndex : -1) : nullptr;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = PartHit(r.m_collisionObject, r.m_localShapeInfo);
        // Returning the unchanged fraction drops this hit without shortening the ray, so a refused
        // collider at 0.3 does not hide an accepted one at 0.6.
        if (!filter.Accepts(c)) return m_closestHitFraction;
        // Bullet reports only hits no farther than the closest so far, so the last accepted
        // collider matches the point and normal the base class stores.
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    // Held by reference: the filter must outlive the callback.
    const QueryFilter& filter;
    Collider* collider = nullptr;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* c = PartHit(r.m_hitCollisionObject, r.m_localShapeInfo);
        // As for rays, a refused part leaves the sweep's reach as it was.
        if (!filter.Accepts(c)) return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    const QueryFilter& filter;
    Collider* collider = nullptr;
};

// Whether a sphere (centre c, radius r) overlaps or touches a shape at pose.
bool SphereTouches(const ShapeDesc& d, const btTransform& pose, const btVector3& c, float r) {
    // In the shape's own frame the box is axis-aligned and the capsule is centred on the origin; a
    // rigid pose keeps lengths, so r needs no conversion.
    const btVector3 q = pose.invXform(c);
    // Lets exact touching count in spite of float rounding.
    constexpr float kSlack = 1e-5f;
    switch (d.kind) {
        case ShapeKind::Box: {
            // Clamping gives the box point nearest to the centre. With half extents 1, a centre at
            // (3, 0, 0) gives (1, 0, 0), 2 away, so radius 2 touches. A centre inside clamps to
            // itself, at distance 0.
            btVector3 nearest(std::clamp(q.x(), -d.halfExtents.x, d.halfExtents.x),
                              std::clamp(q.y(), -d.halfExtents.y, d.halfExtents.y),
                              std::clamp(q.z(), -d.halfExtents.z, d.halfExtents.z));
            return (q - nearest).length() <= r + kSlack;
        }
        case ShapeKind::Sphere:
            return q.length() <= r + d.radius + kSlack;
        case ShapeKind::Capsule: {
            btVector3 nearest(0, 0, 0);
            // halfHeight covers only the inner segment, without the round caps; these come in
            // through d.radius below.
            nearest[d.axis] = std::clamp(q[d.axis], -d.halfHeight, d.halfHeight);
            return (q - nearest).length() <= r + d.radius + kSlack;
        }
    }
    return false;
}

}  // namespace

// Works in two passes: the broadphase gathers objects by bounding box, then each accepted part
// gets an exact test.
void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, const QueryFilter& filter,
                                 std::vector<Collider*>& found) {
    Sync();
    found.clear();
    // The negated test also turns away a NaN radius, and one NaN or infinite coordinate spoils the
    // sum. found is already cleared, so the caller gets an empty result, not the last one's.
    if (!(radius >= 0) || !std::isfinite(center.x + center.y + center.z)) return;
    struct Gather : btBroadphaseAabbCallback {
        explicit Gather(std::vector<const btCollisionObject*>& o) : objects(o) {}
        std::vector<const btCollisionObject*>& objects;
        bool process(const btBroadphaseProxy* proxy) override {
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } gather(queryObjects);
    // A member list reused between queries so that its room is kept; it holds only this query's
    // candidates.
    queryObjects.clear();
    const btVector3 c = ToBt(center);
    const btVector3 r(radius, radius, radius);
    broadphase->aabbTest(c - r, c + r, gather);
    for (const btCollisionObject* obj : queryObjects) {
        if (!ObjectMayHit(obj, filter)) continue;
        auto* o = static_cast<const PhysObject*>(obj->getUserPointer());
        for (Collider* part : o->parts) {
            if (!filter.Accepts(part)) continue;
            // One object may carry many shapes, so each part is placed by its own pose within the
            // object.
            const btTransform pose = obj->getWorldTransform() * part->physicsState()->inObject;
            if (SphereTouches(part->physicsState()->desc, pose, c, radius)) found.push_back(part);
        }
    }
    // The broadphase visits objects in an order that depends on its tree; sorting by joining order
    // makes the result repeatable.
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->physicsState()->id < b->physicsState()->id; });
    // unique removes only neighbours, so it must come after the sort.
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

// A radius of zero or less casts a ray, a larger one sweeps a sphere. hit may be null and is
// written only when something was hit.
bool PhysicsWorld::Cast(const Vec3& from, const Vec3& to, float radius, const QueryFilter& filter, RaycastHit* hit,
                        bool sync) {
    if (sync) Sync();
    const btVector3 a = ToBt(from), b = ToBt(to);
    const float length = (b - a).length();
    // Also refuses NaN and infinite ends, for which a fraction of the length would mean nothing.
    if (!(length > 0) || !std::isfinite(length)) return false;
    Collider* collider = nullptr;
    btVector3 point, normal;
    float fraction = 1;
    if (radius <= 0) {
        RayCallback cb(a, b, filter);
        // GJK casts hit boxes within float accuracy; the default sub-simplex one is off by up to a centimetre.
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world->rayTest(a, b, cb);
        if (!cb.collider || !cb.hasHit()) return false;
        collider = cb.collider;
        point = cb.m_hitPointWorld;
        normal = cb.m_hitNormalWorld;
        fraction = cb.m_closestHitFraction;
    } else {
        btSphereShape sphere(radius);
        SweepCallback cb(a, b, filter);
        btTransform ta = btTransform::getIdentity(), tb = btTransform::getIdentity();
        ta.setOrigin(a);
        tb.setOrigin(b);
        world->convexSweepTest(&sphere, ta, tb, cb);
        if (!cb.collider || !cb.hasHit()) return false;
        collider = cb.collider;
        point = cb.m_hitPointWorld;
        normal = cb.m_hitNormalWorld;
        fraction = cb.m_closestHitFraction;
    }
    if (hit) {
        hit->collider = collider;
        hit->point = FromBt(point);
        hit->normal = NormalizedOrZero(FromBt(normal));
        // Over a length of 10, a fraction of 0.25 gives 2.5. For a sweep this is how far the
        // sphere's centre travelled, not the distance to the contact point.
        hit->distance = fraction * length;
    }
    return true;
}

// ---- the static front -----------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// The collider's own transform, not that of the body it is attached to.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

Vec3 Physics::gravity() { return PhysicsSystem::Get().gravity(); }
void Physics::SetGravity(const Vec3& g) { PhysicsSystem::Get().SetGravity(g); }
void Physics::SyncTransforms() { PhysicsSystem::Get().world().Sync(); }

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    OverlapSphereNonAlloc(center, radius, found, layerMask, triggers);
    return found;
}

size_t Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results, int layerMask,
                                      QueryTriggerInteraction triggers) {
    PhysicsSystem::Get().world().OverlapSphere(center, radius, MakeFilter(layerMask, triggers), results);
    return results.size();
}

// The direction is normalised, so its length does not change the reach: (0, 0, 5) with maxDistance
// 10 still goes 10.
static bool CastAlong(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    const Vec3 dir = NormalizedOrZero(direction);
    if (dir == Vec3(0) || !(maxDistance > 0)) return false;
    // The default maxDistance is infinite, and Cast would refuse an infinite end point.
    const float length = std::min(maxDistance, kLongestQuery);
    return PhysicsSystem::Get().world().Cast(origin, origin + dir * length, radius, MakeFilter(layerMask, triggers),
                                             hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return CastAlong(origin, 0, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    // Catches NaN as well as zero and negative radii, so a sphere is swept only with a positive
    // radius.
    if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    return CastAlong(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

}  // namespace zv
