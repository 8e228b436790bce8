#pragma once
// Base of the fixed and hinge joints. A joint links the rigid body on its
// own object to connectedBody. With no connected body set it holds its own
// body to the world; once a connected body it was given is destroyed, it
// lets go and holds nothing until it is given another. A joint on an object
// without a rigid body pins its connected body to that object's place.
// The link is made at the next physics step from the bodies' poses then:
// what it holds is their relative placement at that moment.

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics_state.h"

class btGeneric6DofSpring2Constraint;

namespace zv {

class Rigidbody;

class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connected.Get(); }
    // Takes effect at the next physics step (or query).
    void SetConnectedBody(Rigidbody* body);
    // Where the link sits, in the own object's frame.
    const Vec3& anchor() const { return anchorValue; }
    void SetAnchor(const Vec3& a);
    // With autoConfigureConnectedAnchor (the default) the connected anchor is
    // worked out from the current poses whenever the link is made.
    bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);
    // In the connected body's frame (world when there is none).
    Vec3 connectedAnchor() const;
    void SetConnectedAnchor(const Vec3& a);
    // Whether the two linked bodies collide with each other (off by default).
    bool enableCollision() const { return collideLinked; }
    void SetEnableCollision(bool on);

    // Whether the link is in the physics world now.
    bool IsHolding() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Relinks at the next step with the settings now in force.
    void Changed();
    // The rotation of the link's frame in the own object's frame; its x
    // axis is the hinge axis.
    virtual Quat FrameRotation() const { return Quat(1, 0, 0, 0); }
    virtual void Configure(btGeneric6DofSpring2Constraint& c) const = 0;
    // The link in the physics world, or none.
    btGeneric6DofSpring2Constraint* Link() const;
    // Locks the three linear axes, correcting drift firmly: Bullet's default
    // correction lets long chains stretch and sag by metres.
    static void LockLinear(btGeneric6DofSpring2Constraint& c);
    static void Stiffen(btGeneric6DofSpring2Constraint& c, int axis);
    // A spring on one axis of the link (0-2 linear, 3-5 angular), its
    // stiffness and damping cut to what the step can carry stably.
    static void SetSpringOn(btGeneric6DofSpring2Constraint& c, int axis, float stiffness, float damping, float target);

private:
    friend class PhysicsWorld;
    friend void RegisterJointFields(TypeBuilder<Joint>& t);

    Ref<Rigidbody> connected;
    bool connectedGiven = false;  // a body was given: its loss means letting go
    Vec3 anchorValue{0};
    Vec3 connectedAnchorValue{0};
    bool autoConnectedAnchor = true;
    bool collideLinked = false;
    PhysicsStatePtr<JointState> state;  // set while the physics world holds it
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterJointType();

}  // namespace zv
