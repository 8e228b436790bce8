#include "engine/physics/continuous_collision.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace zv {

SweepSettings SweepFor(const btCollisionShape& shape) {
    btVector3 min, max;
    shape.getAabb(btTransform::getIdentity(), min, max);
    const btVector3 half = (max - min) * 0.5f;
    const float thinnest = std::min({half.x(), half.y(), half.z()});
    if (!(thinnest > 0)) return {};
    // Half extents 1, 0.5 and 2 give a threshold of 0.5 and a radius of 0.4.
    return {thinnest, thinnest * 0.8f};
}

void SetSweep(btRigidBody& body) {
    SweepSettings s;
    if (!body.isStaticOrKinematicObject() && body.getCollisionShape()) s = SweepFor(*body.getCollisionShape());
    body.setCcdMotionThreshold(s.motionThreshold);
    body.setCcdSweptSphereRadius(s.sphereRadius);
}

namespace {

// Room for a busy scene's objects, so that steps do not grow the lists.
constexpr size_t kGateRoom = 1024;

// The box the broadphase tested for pairs: a tree broadphase tests a
// roomier one than the object's own.
void BroadphaseVolume(const btBroadphaseProxy& proxy, bool tree, btVector3& min, btVector3& max) {
    if (tree) {
        const btDbvtVolume& v = static_cast<const btDbvtProxy&>(proxy).leaf->volume;
        min = v.Mins();
        max = v.Maxs();
    } else {
        min = proxy.m_aabbMin;
        max = proxy.m_aabbMax;
    }
}

// Whether Bullet would sweep the body if its step were long enough.
bool MaySweep(const btRigidBody& body) {
    return body.getCcdMotionThreshold() > 0 && body.isActive() && !body.isStaticOrKinematicObject();
}

bool LongStep(const btRigidBody& body, float dt) {
    const float threshold = body.getCcdMotionThreshold();
    return body.getLinearVelocity().length2() * dt * dt > threshold * threshold;
}

enum Mark : uint8_t { kNone, kMay, kNear };

}  // namespace

SweepGate::SweepGate() {
    near.reserve(kGateRoom);
    parked.reserve(kGateRoom);
}

void SweepGate::Close(btDiscreteDynamicsWorld& world, float dt) {
    parked.clear();
    treeBroadphase = dynamic_cast<btDbvtBroadphase*>(world.getBroadphase()) != nullptr;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    // With no long step before the solve there is nothing to save: Bullet
    // sweeps the bodies the solve makes fast, as it would anyway.
    near.assign(size_t(objects.size()), kNone);
    bool anyLong = false;
    for (int i = 0; i < objects.size(); ++i) {
        const btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (!body || !MaySweep(*body)) continue;
        near[size_t(i)] = kMay;
        anyLong = anyLong || LongStep(*body, dt);
    }
    if (!anyLong) return;
    // The tests a sweep makes of what it finds: what may touch and answer.
    btDispatcher& dispatcher = *world.getDispatcher();
    btBroadphasePairArray& pairs = world.getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!a || !b) continue;
        uint8_t& markA = near[size_t(a->getWorldArrayIndex())];
        uint8_t& markB = near[size_t(b->getWorldArrayIndex())];
        if (markA == kNone && markB == kNone) continue;
        if (!dispatcher.needsCollision(a, b) || !dispatcher.needsResponse(a, b)) continue;
        if (markA != kNone) markA = kNear;
        if (markB != kNone) markB = kNear;
    }
    for (int i = 0; i < objects.size(); ++i) {
        if (near[size_t(i)] != kMay) continue;
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        parked.push_back({body, body->getCcdMotionThreshold()});
        body->setCcdMotionThreshold(0);
    }
}

void SweepGate::Recheck(float dt) {
    for (Parked& p : parked) {
        // Pairs were found between the broadphase's volumes, which hold
        // the path the body had before the solve. The swept sphere's path
        // is a straight line, so if the sphere ends inside that volume, all
        // of the path is in it.
        btRigidBody& body = *p.body;
        btVector3 min, max;
        BroadphaseVolume(*body.getBroadphaseHandle(), treeBroadphase, min, max);
        const btVector3 end = body.getWorldTransform().getOrigin() + body.getLinearVelocity() * dt;
        const btScalar r = body.getCcdSweptSphereRadius();
        const btVector3 lo = end - btVector3(r, r, r), hi = end + btVector3(r, r, r);
        const bool inside = lo.x() >= min.x() && lo.y() >= min.y() && lo.z() >= min.z() && hi.x() <= max.x() &&
                            hi.y() <= max.y() && hi.z() <= max.z();
        if (!inside) body.setCcdMotionThreshold(p.threshold);
    }
}

void SweepGate::Open() {
    for (Parked& p : parked) p.body->setCcdMotionThreshold(p.threshold);
    parked.clear();
}

}  // namespace zv
