#include "engine/physics/joint.h"

#include <cmath>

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

static const Registration<Joint> registration("Joint", RegisterJointFields);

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
    autoConnectedAnchor = false;
    Changed();
}

void Joint::SetEnableCollision(bool on) {
    collideLinked = on;
    Changed();
}

bool Joint::IsHolding() const { return state && state->constraint; }

btGeneric6DofSpring2Constraint* Joint::Link() const { return state ? state->constraint.get() : nullptr; }

}  // namespace zv
