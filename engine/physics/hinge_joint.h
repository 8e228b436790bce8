#pragma once
// Lets two bodies turn about one axis through the anchor, optionally pulled
// towards a target angle by a spring and kept within limits. Angles are in
// degrees from the placement the link was made in.

#include <string>

#include "engine/core/load_context.h"
#include "engine/physics/joint.h"

namespace zv {

struct JointSpring {
    float spring = 0;          // torque per radian away from the target (N m / rad)
    float damper = 0;          // torque per radian per second (N m s / rad)
    float targetPosition = 0;  // degrees
};

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;  // degrees
    float bounciness = 0;
};

// {"spring": 200, "damper": 5, "targetPosition": 0}
template <>
struct FieldCodec<JointSpring> {
    static std::string Read(const nlohmann::json& j, JointSpring& out, LoadContext&);
};
// {"min": -30, "max": 30, "bounciness": 0}
template <>
struct FieldCodec<JointLimits> {
    static std::string Read(const nlohmann::json& j, JointLimits& out, LoadContext&);
};

class HingeJoint : public Joint {
public:
    // In the own object's frame; (1, 0, 0) by default.
    const Vec3& axis() const { return axisValue; }
    void SetAxis(const Vec3& a);
    bool useSpring() const { return springOn; }
    void SetUseSpring(bool on);
    const JointSpring& spring() const { return springValue; }
    void SetSpring(const JointSpring& s);
    bool useLimits() const { return limitsOn; }
    void SetUseLimits(bool on);
    const JointLimits& limits() const { return limitsValue; }
    void SetLimits(const JointLimits& l);

    // Current angle about the axis in degrees (0 when not holding).
    float angle() const;

protected:
    Quat FrameRotation() const override;
    void Configure(btGeneric6DofSpring2Constraint& c) const override;

private:
    friend void RegisterHingeJoint(TypeBuilder<HingeJoint>& t);
    Vec3 axisValue{1, 0, 0};
    bool springOn = false;
    JointSpring springValue;
    bool limitsOn = false;
    JointLimits limitsValue;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterHingeJointType();

}  // namespace zv
