/*
 * Keeps a joint's settings and its place in the physics world, and gives derived joints the tools
 * to set up their constraint. Enabling hands the joint to the world; disabling or destroying it
 * takes it out. While state is set, each setter that takes its value reports the change to the
 * world, and otherwise just stores it. LockLinear, Stiffen and SetSpringOn work on the constraint
 * passed to Configure.
 */
#include "engine/physics/joint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/core/registry.h"

#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace zv {

void RegisterJointFields(TypeBuilder<Joint>& t) {
    t.Field("connectedBody", &Joint::connected)
        .Field("anchor", &Joint::anchorValue)
        .Field("connectedAnchor", &Joint::connectedAnchorValue)
        .Field("autoConfigureConnectedAnchor", &Joint::autoConnectedAnchor)
        .Field("enableCollision", &Joint::collideLinked);
}

void RegisterJointType() { RegisterType<Joint>("Joint", RegisterJointFields); }

Joint::~Joint() {
    if (state) state->world->Remove(this);
}

void Joint::OnEnable() {
    // A body named in the scene file counts as given.
    if (connected) connectedGiven = true;
    PhysicsSystem::Get().world().Add(this);
}

void Joint::OnDisable() {
    if (state) state->world->Remove(this);
}

void Joint::Changed() {
    if (state) state->world->JointChanged(this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    // Passing null also clears connectedGiven, so the joint then holds to the world instead of
    // counting as one that lost its body.
    connected = body;
    connectedGiven = body != nullptr;
    Changed();
}

void Joint::SetAnchor(const Vec3& a) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return;
    anchorValue = a;
    Changed();
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    autoConnectedAnchor = on;
    Changed();
}

Vec3 Joint::connectedAnchor() const { return connectedAnchorValue; }

void Joint::SetConnectedAnchor(const Vec3& a) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return;
    connectedAnchorValue = a;
    // An anchor set by hand would be replaced at the next link if it were still worked out from
    // the poses.
    autoConnectedAnchor = false;
    Changed();
}

void Joint::SetEnableCollision(bool on) {
    collideLinked = on;
    Changed();
}

// The world can hold the joint before a link is made, so state alone is not enough.
bool Joint::IsHolding() const { return state && state->constraint; }

namespace {
// Share of a link's position error corrected per step.
constexpr float kLinkErp = 0.8f;
}  // namespace

// Bullet treats a locked axis as a limit with equal ends, so the stop's correction share applies:
// an error of 10 mm has 8 mm corrected per step.
void Joint::Stiffen(btGeneric6DofSpring2Constraint& c, int axis) { c.setParam(BT_CONSTRAINT_STOP_ERP, kLinkErp, axis); }

void Joint::LockLinear(btGeneric6DofSpring2Constraint& c) {
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    for (int axis = 0; axis < 3; ++axis) Stiffen(c, axis);
}

namespace {

// The smaller of the two bodies' resistance along (or about) a world axis.
float EffectiveMass(const btGeneric6DofSpring2Constraint& c, int axis) {
    // Zero means that neither body can be moved; a body with zero inverse mass or inertia is
    // skipped. Masses of 2 and 10 give 2.
    float least = 0;
    for (const btRigidBody* body : {&c.getRigidBodyA(), &c.getRigidBodyB()}) {
        float m = 0;
        if (axis < 3) {
            if (body->getInvMass() > 0) m = 1 / body->getInvMass();
        } else {
            const btVector3 a = c.getAxis(axis - 3).normalized();
            const float inv = a.dot(body->getInvInertiaTensorWorld() * a);
            if (inv > 0) m = 1 / inv;
        }
        if (m > 0 && (least == 0 || m < least)) least = m;
    }
    return least;
}

}  // namespace

void Joint::SetSpringOn(btGeneric6DofSpring2Constraint& c, int axis, float stiffness, float damping, float target) {
    const float dt = Time::fixedDeltaTime();
    // EffectiveMass reads the constraint's axes, which are only up to date after this call.
    c.calculateTransforms();
    const float m = EffectiveMass(c, axis);
    if (m > 0) {
        // Beyond these the explicit spring gains energy every step.
        stiffness = std::min(stiffness, 0.25f * m / (dt * dt));
        // With m = 1 and a step of 0.02 s, stiffness is cut to 625 and damping to 50.
        damping = std::min(damping, m / dt);
    }
    c.enableSpring(axis, true);
    // The false turns off Bullet's own limiting, as the values have been cut above; negative ones
    // become zero.
    c.setStiffness(axis, std::max(0.0f, stiffness), false);
    c.setDamping(axis, std::max(0.0f, damping), false);
    c.setEquilibriumPoint(axis, target);
}

btGeneric6DofSpring2Constraint* Joint::Link() const { return state ? state->constraint.get() : nullptr; }

}  // namespace zv
