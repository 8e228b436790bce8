#pragma once
// Holds two bodies (or a body and the world) in their relative placement.

#include "engine/physics/joint.h"

namespace zv {

class FixedJoint : public Joint {
protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

}  // namespace zv
