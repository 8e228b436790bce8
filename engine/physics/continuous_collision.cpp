/*
 * Takes both sweep settings from the thinnest half extent of the shape's box in its own frame.
 */
#include "engine/physics/continuous_collision.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace zv {

SweepSettings SweepFor(const btCollisionShape& shape) {
    btVector3 min, max;
    shape.getAabb(btTransform::getIdentity(), min, max);
    const btVector3 half = (max - min) * 0.5f;
    const float thinnest = std::min({half.x(), half.y(), half.z()});
    if (!(thinnest > 0)) return {};
    // Half extents 1, 0.5 and 2 give a threshold of 0.5 and a radius of 0.4.
    return {thinnest, thinnest * 0.8f};
}

void SetSweep(btRigidBody& body) {
    SweepSettings s;
    if (!body.isStaticOrKinematicObject() && body.getCollisionShape()) s = SweepFor(*body.getCollisionShape());
    body.setCcdMotionThreshold(s.motionThreshold);
    body.setCcdSweptSphereRadius(s.sphereRadius);
}

}  // namespace zv
