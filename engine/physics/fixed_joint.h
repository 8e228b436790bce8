#pragma once
// Holds two bodies (or a body and the world) in their relative placement.

#include "engine/physics/joint.h"

namespace zv {

class FixedJoint : public Joint {
protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterFixedJointType();

}  // namespace zv
