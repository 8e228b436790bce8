#pragma once
// Pulls the anchor on its own body towards the connected anchor (on the
// connected body, or a point in the world) with a spring; turning stays
// free. Stiffness beyond what the fixed step can carry stably is cut to
// that limit (a quarter of mass / step^2).

#include "engine/physics/joint.h"

namespace zv {

class SpringJoint : public Joint {
public:
    // Force per metre of stretch (N/m) and per metre per second (N s/m).
    float spring() const { return springValue; }
    void SetSpring(float k);
    float damper() const { return damperValue; }
    void SetDamper(float d);

protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;

private:
    friend void RegisterSpringJoint(TypeBuilder<SpringJoint>& t);
    float springValue = 10;
    float damperValue = 0.2f;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterSpringJointType();

}  // namespace zv
