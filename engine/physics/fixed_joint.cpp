#include "engine/physics/fixed_joint.h"

#include <btBulletDynamicsCommon.h>

namespace zv {

static const Registration<FixedJoint> registration("FixedJoint", [](TypeBuilder<FixedJoint>& t) { t.Base<Joint>(); });

void FixedJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    c.setAngularLowerLimit(btVector3(0, 0, 0));
    c.setAngularUpperLimit(btVector3(0, 0, 0));
}

}  // namespace zv
