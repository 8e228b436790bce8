#pragma once
// A rigid body simulated by the physics world. Its colliders are those on
// its object and on child objects without a body of their own. Values set
// here reach the simulation at once, or when the body is first built at the
// next physics step.

#include <cstdint>
#include <string>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/load_context.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics_state.h"

namespace zv {

enum class ForceMode {
    Force = 0,           // newtons, over the step (mass matters)
    Impulse = 1,         // newton seconds, at once (mass matters)
    VelocityChange = 2,  // metres per second, at once
    Acceleration = 5,    // metres per second squared, over the step
};

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr bool Any(RigidbodyConstraints c) { return uint32_t(c) != 0; }

// Scene files give constraints as a number (the bits above), a name
// ("FreezeRotation") or a list of names.
template <>
struct FieldCodec<RigidbodyConstraints> {
    static std::string Read(const nlohmann::json& j, RigidbodyConstraints& out, LoadContext&);
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    // Kilograms; kept above zero (a mass of 0 or less becomes 1e-7).
    float mass() const { return massValue; }
    void SetMass(float kg);
    // Metres per second.
    Vec3 velocity() const;
    // Wakes a sleeping body unless the new velocity is zero.
    void SetVelocity(const Vec3& v);
    // Radians per second, world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    // Linear drag: without other forces the velocity decays as exp(-drag * t).
    float drag() const { return dragValue; }
    void SetDrag(float d);
    float angularDrag() const { return angularDragValue; }
    void SetAngularDrag(float d);
    bool useGravity() const { return gravityOn; }
    void SetUseGravity(bool on);
    // A kinematic body is moved by its transform (or MovePosition) and
    // pushes dynamic bodies; forces and gravity do not act on it.
    bool isKinematic() const { return kinematic; }
    void SetIsKinematic(bool on);
    RigidbodyConstraints constraints() const { return constraintsValue; }
    void SetConstraints(RigidbodyConstraints c);
    // Speed (m/s and rad/s) below which a still body may fall asleep after
    // a while; 0 keeps it awake.
    float sleepThreshold() const { return sleepThresholdValue; }
    void SetSleepThreshold(float speed);

    // Forces and torques act in the next physics step and are then cleared;
    // every push wakes the body.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // The body's pose as the physics world has it.
    Vec3 position() const;
    Quat rotation() const;
    // Teleports a dynamic body; a kinematic body travels there over the next
    // step, pushing what is in the way.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

    // The physics world's record of it (opaque outside the physics folder).
    BodyState* physicsState() const { return state.get(); }

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend void RegisterRigidbody(TypeBuilder<Rigidbody>& t);

    float massValue = 1;
    float dragValue = 0;
    float angularDragValue = 0.05f;
    float sleepThresholdValue = 0.05f;
    bool gravityOn = true;
    bool kinematic = false;
    RigidbodyConstraints constraintsValue = RigidbodyConstraints::None;
    // Until the body is built these hold its velocities.
    Vec3 linearVelocityValue{0};
    Vec3 angularVelocityValue{0};
    PhysicsStatePtr<BodyState> state;  // set while the physics world holds it
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterRigidbodyType();

}  // namespace zv
