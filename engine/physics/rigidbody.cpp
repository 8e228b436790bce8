/*
 * Holds a rigid body's settings and carries them to the physics world. OnEnable corrects loaded
 * values and joins the world, which gives the component a state record; OnDisable saves the
 * velocities and leaves. Setters store the value in the component, then tell the world if there is
 * a state, so a value set earlier is kept for later. Getters for velocity and pose prefer the
 * Bullet body once it is built and otherwise fall back on the stored value or the transform.
 * Forces gather in the state record.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"

namespace zv {

namespace {

// Zero would break the division by mass in AddForce, and Bullet takes a body of mass 0 as static.
constexpr float kLeastMass = 1e-7f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct ConstraintName {
    const char* name;
    RigidbodyConstraints value;
};
constexpr ConstraintName kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// The match is exact, case included; out is left alone when nothing matches.
bool ConstraintByName(const nlohmann::json& j, RigidbodyConstraints& out) {
    if (!j.is_string()) return false;
    for (auto& n : kConstraintNames) {
        if (j.get<std::string>() == n.name) {
            out = n.value;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string FieldCodec<RigidbodyConstraints>::Read(const nlohmann::json& j, RigidbodyConstraints& out, LoadContext&) {
    const char* expected = "expected a number, a constraint name such as \"FreezeRotation\" or a list of names";
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        // Accepts just the bits within FreezeAll, which is 126: 112 is FreezeRotation, while 1 is
        // refused because no constraint uses bit 0.
        if (v < 0 || (uint64_t(v) & ~uint64_t(RigidbodyConstraints::FreezeAll)) != 0) return expected;
        out = RigidbodyConstraints(uint32_t(v));
        return {};
    }
    RigidbodyConstraints value = RigidbodyConstraints::None;
    if (j.is_string()) {
        if (!ConstraintByName(j, value)) return "unknown constraint '" + j.get<std::string>() + "'";
        out = value;
        return {};
    }
    if (!j.is_array()) return expected;
    // Names are combined, so FreezePositionX with FreezeRotationY gives 2 | 32 = 34, and an empty
    // list gives None. One bad item fails the whole list, with out untouched.
    for (auto& item : j) {
        RigidbodyConstraints one;
        if (!ConstraintByName(item, one))
            return item.is_string() ? "unknown constraint '" + item.get<std::string>() + "'" : expected;
        value = value | one;
    }
    out = value;
    return {};
}

void RegisterRigidbody(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::massValue)
        .Field("drag", &Rigidbody::dragValue)
        .Field("angularDrag", &Rigidbody::angularDragValue)
        .Field("useGravity", &Rigidbody::gravityOn)
        .Field("isKinematic", &Rigidbody::kinematic)
        .Field("constraints", &Rigidbody::constraintsValue)
        .Field("sleepThreshold", &Rigidbody::sleepThresholdValue)
        .Field("velocity", &Rigidbody::linearVelocityValue)
        .Field("angularVelocity", &Rigidbody::angularVelocityValue)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("Sleep", &Rigidbody::Sleep);
}

void RegisterRigidbodyType() { RegisterType<Rigidbody>("Rigidbody", RegisterRigidbody); }

Rigidbody::~Rigidbody() {
    // A body destroyed while still in the world has to leave it, because the world's lists hold
    // bare pointers to it. After OnDisable the state is gone and nothing is done.
    if (state) state->world->Remove(this);
}

// The negated comparisons catch NaN as well as values out of range. A mass of 0 or -3 becomes
// 1e-7, while NaN or infinity becomes 1.
void Rigidbody::OnEnable() {
    // Values from a scene file are checked here, where they take effect.
    if (!(massValue > kLeastMass) || !std::isfinite(massValue)) massValue = std::isfinite(massValue) ? kLeastMass : 1;
    if (!(dragValue >= 0) || !std::isfinite(dragValue)) dragValue = 0;
    if (!(angularDragValue >= 0) || !std::isfinite(angularDragValue)) angularDragValue = 0;
    if (!Finite(linearVelocityValue)) linearVelocityValue = Vec3(0);
    if (!Finite(angularVelocityValue)) angularVelocityValue = Vec3(0);
    PhysicsSystem::Get().world().Add(this);
}

void Rigidbody::OnDisable() {
    if (!state) return;
    // Keep the last velocities should it come back.
    linearVelocityValue = velocity();
    angularVelocityValue = angularVelocity();
    // Removal comes last: the two getters above read the Bullet body while it is built, and Remove
    // destroys it.
    state->world->Remove(this);
}

void Rigidbody::SetMass(float kg) {
    if (!std::isfinite(kg)) {
        Debug::LogWarning(ToString() + ": mass must be finite");
        return;
    }
    massValue = std::max(kg, kLeastMass);
    if (state) state->world->BodyMassChanged(this);
}

Vec3 Rigidbody::velocity() const {
    if (state && state->built()) return FromBt(state->rigid()->getLinearVelocity());
    return linearVelocityValue;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!Finite(v)) {
        Debug::LogWarning(ToString() + ": velocity must be finite");
        return;
    }
    linearVelocityValue = v;
    if (!state || !state->built() || kinematic) return;
    btRigidBody* body = state->rigid();
    // A zero velocity leaves a sleeping body asleep (its velocity is zero already).
    if (!body->isActive()) {
        if (v == Vec3(0)) return;
        body->activate(true);
    }
    // The linear factor holds back locked axes: (3, 4, 0) with factor (1, 0, 1) becomes (3, 0, 0).
    body->setLinearVelocity(ToBt(v) * body->getLinearFactor());
}

Vec3 Rigidbody::angularVelocity() const {
    if (state && state->built()) return FromBt(state->rigid()->getAngularVelocity());
    return angularVelocityValue;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!Finite(w)) {
        Debug::LogWarning(ToString() + ": angular velocity must be finite");
        return;
    }
    angularVelocityValue = w;
    if (!state || !state->built() || kinematic) return;
    btRigidBody* body = state->rigid();
    if (!body->isActive()) {
        if (w == Vec3(0)) return;
        body->activate(true);
    }
    body->setAngularVelocity(ToBt(w) * body->getAngularFactor());
}

void Rigidbody::SetDrag(float d) {
    // std::max alone would let infinity through and quietly turn NaN into 0.
    if (!std::isfinite(d)) return;
    dragValue = std::max(0.0f, d);
    if (state) state->world->BodySettingsChanged(this);
}

void Rigidbody::SetAngularDrag(float d) {
    if (!std::isfinite(d)) return;
    angularDragValue = std::max(0.0f, d);
    if (state) state->world->BodySettingsChanged(this);
}

void Rigidbody::SetUseGravity(bool on) {
    if (gravityOn == on) return;
    gravityOn = on;
    if (state) state->world->BodySettingsChanged(this);
    // Bullet does not move a sleeping body, so without this it would hang where it is when gravity
    // comes on.
    WakeUp();
}

void Rigidbody::SetIsKinematic(bool on) {
    if (kinematic == on) return;
    kinematic = on;
    // A change of kind rebuilds a built body, where the drag and gravity setters just update the
    // one that exists.
    if (state) state->world->BodyChanged(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    // Bits outside FreezeAll are dropped here, whereas Read refuses them.
    constraintsValue = c & RigidbodyConstraints::FreezeAll;
    if (state) state->world->BodySettingsChanged(this);
}

void Rigidbody::SetSleepThreshold(float speed) {
    if (!std::isfinite(speed)) return;
    sleepThresholdValue = std::max(0.0f, speed);
    if (state) state->world->BodySettingsChanged(this);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!state || kinematic) return;
    if (!Finite(force)) {
        Debug::LogWarning(ToString() + ": force must be finite");
        return;
    }
    // Force and Acceleration add to a force, Impulse and VelocityChange to a change of velocity.
    // For 2 kg and a push of 10, Force adds 10 and Acceleration 20 to the force, while Impulse
    // adds 5 and VelocityChange 10 to the velocity. The mass is read now, so a later SetMass does
    // not rescale what has been added.
    switch (mode) {
        case ForceMode::Force:
            state->force += force;
            break;
        case ForceMode::Acceleration:
            state->force += force * massValue;
            break;
        case ForceMode::Impulse:
            state->deltaV += force / massValue;
            break;
        case ForceMode::VelocityChange:
            state->deltaV += force;
            break;
    }
    state->world->Pushed(*state);
    if (force != Vec3(0)) WakeUp();
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!state || kinematic) return;
    if (!Finite(torque)) {
        Debug::LogWarning(ToString() + ": torque must be finite");
        return;
    }
    // Torque modes scale by mass like the force modes; rotational inertia
    // is left to Bullet for Force and Impulse.
    switch (mode) {
        case ForceMode::Force:
            state->torque += torque;
            break;
        case ForceMode::Acceleration:
            state->torque += torque * massValue;
            break;
        case ForceMode::Impulse:
            // The inertia tensor comes from the Bullet body, so an angular impulse given before
            // that is built has no effect.
            if (state->built()) {
                state->deltaW += FromBt(state->rigid()->getInvInertiaTensorWorld() * ToBt(torque));
            }
            break;
        case ForceMode::VelocityChange:
            state->deltaW += torque;
            break;
    }
    state->world->Pushed(*state);
    if (torque != Vec3(0)) WakeUp();
}

Vec3 Rigidbody::position() const {
    if (state && state->built()) return FromBt(state->rigid()->getWorldTransform().getOrigin());
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (state && state->built()) return FromBt(state->rigid()->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!Finite(p)) return;
    // Writes the transform alone; position() reads Bullet's pose once the body is built, not this
    // value.
    transform().SetPosition(p);
}

void Rigidbody::MoveRotation(const Quat& q) { transform().SetRotation(q); }

bool Rigidbody::IsSleeping() const { return state && state->built() && !state->rigid()->isActive(); }

void Rigidbody::WakeUp() {
    if (state && state->built()) state->rigid()->activate(true);
}

void Rigidbody::Sleep() {
    if (!state || !state->built()) return;
    btRigidBody* body = state->rigid();
    // Bullet does not let such a body sleep, so this returns before its velocities are wiped.
    if (body->getActivationState() == DISABLE_DEACTIVATION) return;
    // SetVelocity counts on a sleeper's velocity being zero when it skips a zero value.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace zv
