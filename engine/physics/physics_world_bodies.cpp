#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/continuous_collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/one_way.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world_detail.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {

bool IsIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(q.w()) - 1) < 1e-7f;
}

// Drag d makes the velocity decay as exp(-d t); Bullet's damping b
// multiplies it by (1 - b)^dt each step.
float DampingFor(float drag) { return drag <= 0 ? 0 : 1 - std::exp(-drag); }

void GroupOfBody(const Rigidbody& rb, bool hasSolid, int& group, int& mask) {
    if (!hasSolid) {
        group = 0;
        mask = 0;
    } else if (rb.isKinematic()) {
        group = kGroupKinematic;
        mask = kTouchesBodies | kGroupTriggerStatic;
    } else {
        group = kGroupDynamic;
        mask = -1;
    }
}

}  // namespace

// ---- bodies ---------------------------------------------------------------

// A body is rebuilt in steps: its Bullet object (once), the shape from its
// solid parts, how it moves (kind, mass), whether it is swept, and then it
// goes back into the world where it is.
void PhysicsWorld::RebuildBody(BodyState& s) {
    if (!s.built()) {
        CreateBody(s);
    } else {
        WakeTouching(s.rigid());
        RemoveFromWorld(s.solid);
    }
    const btTransform pose = PoseOf(s.rb->transform());
    const bool hasSolid = BuildBodyShape(s, pose);
    SetBodyMotion(s, hasSolid);
    SetContinuousCollision(s, hasSolid);
    PlaceBody(s, pose, hasSolid);
}

void PhysicsWorld::CreateBody(BodyState& s) {
    Rigidbody& rb = *s.rb;
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, nullptr);
    s.solid.object = std::make_unique<btRigidBody>(info);
    s.solid.object->setUserPointer(&s.solid);
    s.solid.body = &rb;
    s.rigid()->setLinearVelocity(ToBt(rb.linearVelocityValue));
    s.rigid()->setAngularVelocity(ToBt(rb.angularVelocityValue));
}

// Works out every part's place and size; the solid ones make the body's
// shape (a compound when there are several or one sits off the origin).
// Returns whether the body has a solid part.
bool PhysicsWorld::BuildBodyShape(BodyState& s, const btTransform& pose) {
    const btTransform inverse = pose.inverse();
    std::vector<Collider*>& solids = solidParts;
    solids.clear();
    for (Collider* c : s.colliders) {
        ColliderState& cs = *c->state;
        const Vec3 scale = c->transform().lossyScale();
        cs.desc = c->Describe(scale);
        cs.seenScale = scale;
        cs.local = inverse * ShapeWorldPose(*c, scale);
        cs.holder = nullptr;
        if (c->isTrigger()) continue;
        RemoveOwn(cs);
        if (!cs.desc.Degenerate()) solids.push_back(c);
    }
    s.solid.ClearShape();
    if (solids.empty()) {
        s.solid.shape = std::make_unique<btEmptyShape>();
    } else if (solids.size() == 1 && IsIdentity(solids[0]->state->local)) {
        s.solid.shape = MakeShape(solids[0]->state->desc, solids[0]);
        s.solid.parts = {solids[0]};
        solids[0]->state->inObject = btTransform::getIdentity();
        solids[0]->state->holder = &s.solid;
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, int(solids.size()));
        for (Collider* c : solids) {
            auto child = MakeShape(c->state->desc, c);
            compound->addChildShape(c->state->local, child.get());
            s.solid.childShapes.push_back(std::move(child));
            s.solid.parts.push_back(c);
            c->state->inObject = c->state->local;
            c->state->holder = &s.solid;
        }
        s.solid.shape = std::move(compound);
    }
    btRigidBody* body = s.rigid();
    body->setCollisionShape(s.solid.shape.get());
    if (!solids.empty()) {
        body->setFriction(solids[0]->friction());
        body->setRestitution(solids[0]->bounciness());
    }
    return !solids.empty();
}

// Kinematic or dynamic, and the mass and inertia of a dynamic body.
void PhysicsWorld::SetBodyMotion(BodyState& s, bool hasSolid) {
    Rigidbody& rb = *s.rb;
    btRigidBody* body = s.rigid();
    int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    if (rb.isKinematic()) {
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; it is kinematic.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0.1f, 0.1f, 0.1f);
        inertia *= rb.mass();
        if (hasSolid) s.solid.shape->calculateLocalInertia(rb.mass(), inertia);
        body->setMassProps(rb.mass(), inertia);
    }
    body->updateInertiaTensor();
}

// Kinematic bodies and bodies without a solid part are never swept.
void PhysicsWorld::SetContinuousCollision(BodyState& s, bool hasSolid) {
    if (!hasSolid) {
        s.rigid()->setCcdMotionThreshold(0);
        return;
    }
    SetSweep(*s.rigid());
}

// Back into the world at its object's pose, with its settings.
void PhysicsWorld::PlaceBody(BodyState& s, const btTransform& pose, bool hasSolid) {
    btRigidBody* body = s.rigid();
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    s.solid.trigger = false;
    int group, mask;
    GroupOfBody(*s.rb, hasSolid, group, mask);
    AddToWorld(s.solid, group, mask);
    ApplyBodySettings(s);
    body->activate(true);
    Transform& t = s.rb->transform();
    s.seenVersion = t.WorldVersion();
    s.seenScale = t.lossyScale();
    s.dirty = false;
    // Trigger parts ride along on objects of their own.
    for (Collider* c : s.colliders) {
        if (c->isTrigger()) c->state->dirty = true;
    }
}

void PhysicsWorld::ApplyBodySettings(BodyState& s) {
    Rigidbody& rb = *s.rb;
    btRigidBody* body = s.rigid();
    body->setDamping(DampingFor(rb.drag()), DampingFor(rb.angularDrag()));
    if (rb.sleepThreshold() <= 0) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        body->setSleepingThresholds(rb.sleepThreshold(), rb.sleepThreshold());
    }
    if (rb.useGravity() && !rb.isKinematic()) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(gravityValue));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints c = rb.constraints();
    auto freeAxis = [&](RigidbodyConstraints bit) { return Any(c & bit) ? 0.0f : 1.0f; };
    body->setLinearFactor(btVector3(freeAxis(RigidbodyConstraints::FreezePositionX),
                                    freeAxis(RigidbodyConstraints::FreezePositionY),
                                    freeAxis(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(freeAxis(RigidbodyConstraints::FreezeRotationX),
                                     freeAxis(RigidbodyConstraints::FreezeRotationY),
                                     freeAxis(RigidbodyConstraints::FreezeRotationZ)));
    // Frozen axes stop at once, as they would on the next step.
    body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
    body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
}

void PhysicsWorld::CheckBodyMoved(BodyState& s) {
    Transform& t = s.rb->transform();
    const uint64_t v = t.WorldVersion();
    if (v == s.seenVersion) return;
    if (!SameScale(t.lossyScale(), s.seenScale)) {
        RebuildBody(s);
        return;
    }
    btRigidBody* body = s.rigid();
    const btTransform pose = PoseOf(t);
    if (s.rb->isKinematic()) {
        // Bullet works out the kinematic body's velocity from the move.
        body->setWorldTransform(pose);
    } else {
        WakeTouching(body);
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
    }
    body->activate(true);
    if (s.solid.inWorld) world->updateSingleAabb(body);
    s.seenVersion = v;
}

}  // namespace zv
