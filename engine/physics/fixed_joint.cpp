/*
 * Builds the rigid kind of link: all six axes are locked at zero, and each lock gets the firm
 * correction that Stiffen sets.
 */
#include "engine/physics/fixed_joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/registry.h"

namespace zv {

void RegisterFixedJointType() {
    RegisterType<FixedJoint>("FixedJoint", [](TypeBuilder<FixedJoint>& t) { t.Base<Joint>(); });
}

void FixedJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    LockLinear(c);
    c.setAngularLowerLimit(btVector3(0, 0, 0));
    c.setAngularUpperLimit(btVector3(0, 0, 0));
    for (int axis = 3; axis < 6; ++axis) Stiffen(c, axis);
}

}  // namespace zv
