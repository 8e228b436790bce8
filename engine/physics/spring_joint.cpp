/*
 * Stores a spring's stiffness and damping, kept finite and not negative by the setters, and
 * applies them to the three linear axes of a Bullet constraint.
 */
#include "engine/physics/spring_joint.h"
#include "engine/core/registry.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace zv {

void RegisterSpringJoint(TypeBuilder<SpringJoint>& t) {
    t.Base<Joint>().Field("spring", &SpringJoint::springValue).Field("damper", &SpringJoint::damperValue);
}

void RegisterSpringJointType() { RegisterType<SpringJoint>("SpringJoint", RegisterSpringJoint); }

void SpringJoint::SetSpring(float k) {
    if (!std::isfinite(k)) return;
    springValue = std::max(0.0f, k);
    Changed();
}

void SpringJoint::SetDamper(float d) {
    if (!std::isfinite(d)) return;
    damperValue = std::max(0.0f, d);
    Changed();
}

void SpringJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    for (int axis = 0; axis < 3; ++axis) {
        // A lower limit above the upper one leaves the axis free in Bullet, so the spring alone
        // acts along it.
        c.setLimit(axis, 1, -1);
        SetSpringOn(c, axis, springValue, damperValue, 0);
    }
    for (int axis = 3; axis < 6; ++axis) c.setLimit(axis, 1, -1);
}

}  // namespace zv
