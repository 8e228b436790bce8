/*
 * Makes and drops the Bullet constraints that stand behind joint components. RebuildJoint starts
 * by dropping the old constraint, then works out which built bodies take part, places the joint's
 * frame on both sides and lets the joint configure the result. DropJointsOf serves a body about to
 * go: it drops the constraints that use it and leaves their joints dirty, so that a later rebuild
 * can link them afresh.
 */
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

// ---- joints ---------------------------------------------------------------

void PhysicsWorld::DropJoint(JointState& js) {
    if (!js.constraint) return;
    world->removeConstraint(js.constraint.get());
    js.constraint.reset();
    // Sleeping bodies are woken because the joint no longer holds them where they rest.
    if (js.a) js.a->activate(true);
    if (js.b) js.b->activate(true);
    js.a = js.b = nullptr;
}

void PhysicsWorld::DropJointsOf(const btRigidBody* body) {
    for (Joint* j : joints) {
        JointState& js = *j->state;
        // A constraint keeps references to its bodies, so it must go before either body is
        // destroyed.
        if (js.constraint && (js.a == body || js.b == body)) {
            DropJoint(js);
            js.dirty = true;
            changed = true;
        }
    }
}

void PhysicsWorld::RebuildJoint(JointState& js) {
    DropJoint(js);
    js.dirty = false;
    Joint& j = *js.joint;
    Rigidbody* own = j.GetComponent<Rigidbody>();
    btRigidBody* a = own && own->state && own->state->built() ? own->state->rigid() : nullptr;
    Rigidbody* other = j.connectedBody();
    btRigidBody* b = other && other->state && other->state->built() ? other->state->rigid() : nullptr;
    if (j.connectedGiven && !b) return;  // its body is gone (or not simulated): let go
    if (!a && !b) return;
    if (a == b) {
        Debug::LogWarning(j.ToString() + ": a joint cannot link a body to itself");
        return;
    }
    const btTransform ownPose = a ? a->getWorldTransform() : PoseOf(j.transform());
    const Vec3 scale = j.transform().lossyScale();
    // Bullet's body frames carry no scale, so the anchor is scaled here: anchor (0, 1, 0) at scale
    // (2, 3, 2) sits at (0, 3, 0).
    const btTransform frame(ToBt(j.FrameRotation()), ToBt(j.anchor() * scale));
    const btTransform worldFrame = ownPose * frame;
    btTransform frameB;
    if (b) {
        // The joint's present pose as seen from the other body. With an automatic anchor the two
        // frames start out coinciding.
        frameB = b->getWorldTransform().inverse() * worldFrame;
        if (j.autoConfigureConnectedAnchor()) {
            j.connectedAnchorValue = FromBt(frameB.getOrigin());
        } else {
            frameB.setOrigin(ToBt(j.connectedAnchorValue));
        }
    } else {
        frameB = worldFrame;
        if (j.autoConfigureConnectedAnchor()) {
            j.connectedAnchorValue = FromBt(worldFrame.getOrigin());
        } else {
            frameB.setOrigin(ToBt(j.connectedAnchorValue));
        }
    }
    btRigidBody& bodyA = a ? *a : btTypedConstraint::getFixedBody();
    btRigidBody& bodyB = b ? *b : btTypedConstraint::getFixedBody();
    // The fixed body stands at the world's origin, so a missing own body takes the frame in world
    // space.
    const btTransform frameA = a ? frame : worldFrame;
    js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
    j.Configure(*js.constraint);
    world->addConstraint(js.constraint.get(), !j.enableCollision());
    js.a = a;
    js.b = b;
    if (a) a->activate(true);
    if (b) b->activate(true);
}

}  // namespace zv
