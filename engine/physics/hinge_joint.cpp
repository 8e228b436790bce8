/*
 * Makes a joint that turns freely, or within limits, about one axis and is locked on the other
 * five. Scene values and setters only store degrees and settings; the setters then call Changed so
 * that the link is made again. FrameRotation puts the link's x axis on the chosen axis, which is
 * why Configure treats axis 3 as the hinge and angle() reads angle 0.
 */
#include "engine/physics/hinge_joint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/registry.h"
#include "engine/physics/physics_world.h"

namespace zv {

namespace {

std::string ReadNumbers(const nlohmann::json& j, std::initializer_list<std::pair<const char*, float*>> fields) {
    if (!j.is_object()) return "expected an object";
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (auto& [name, target] : fields) {
            if (key != name) continue;
            known = true;
            if (!value.is_number() || !std::isfinite(value.get<float>())) return "'" + key + "': expected a number";
            *target = value.get<float>();
        }
        if (!known) return "unknown key '" + key + "'";
    }
    return {};
}

}  // namespace

// Reads into a copy because ReadNumbers writes each value as it meets it: an error at a later key
// leaves out untouched. Keys left out keep out's values.
std::string FieldCodec<JointSpring>::Read(const nlohmann::json& j, JointSpring& out, LoadContext&) {
    JointSpring s = out;
    auto err = ReadNumbers(j, {{"spring", &s.spring}, {"damper", &s.damper}, {"targetPosition", &s.targetPosition}});
    if (err.empty()) out = s;
    return err;
}

std::string FieldCodec<JointLimits>::Read(const nlohmann::json& j, JointLimits& out, LoadContext&) {
    JointLimits l = out;
    auto err = ReadNumbers(j, {{"min", &l.min}, {"max", &l.max}, {"bounciness", &l.bounciness}});
    // Checked after merging with the values already in out: {"min": 10} alone over the default max
    // of 0 is refused.
    if (err.empty() && l.min > l.max) err = "'min' is greater than 'max'";
    if (err.empty()) out = l;
    return err;
}

void RegisterHingeJoint(TypeBuilder<HingeJoint>& t) {
    t.Base<Joint>()
        .Field("axis", &HingeJoint::axisValue)
        .Field("useSpring", &HingeJoint::springOn)
        .Field("spring", &HingeJoint::springValue)
        .Field("useLimits", &HingeJoint::limitsOn)
        .Field("limits", &HingeJoint::limitsValue);
}

void RegisterHingeJointType() { RegisterType<HingeJoint>("HingeJoint", RegisterHingeJoint); }

void HingeJoint::SetAxis(const Vec3& a) {
    axisValue = a;
    Changed();
}

void HingeJoint::SetUseSpring(bool on) {
    springOn = on;
    Changed();
}

void HingeJoint::SetSpring(const JointSpring& s) {
    springValue = s;
    Changed();
}

void HingeJoint::SetUseLimits(bool on) {
    limitsOn = on;
    Changed();
}

void HingeJoint::SetLimits(const JointLimits& l) {
    limitsValue = l;
    // Limits in the wrong order are swapped here, not refused: 30 and -30 become -30 and 30.
    if (limitsValue.min > limitsValue.max) std::swap(limitsValue.min, limitsValue.max);
    Changed();
}

Quat HingeJoint::FrameRotation() const {
    const float len = glm::length(axisValue);
    // A near-zero axis has no direction to normalise, so the frame stays unturned; the negated
    // test catches a NaN length too.
    if (!(len > 1e-6f)) return Quat(1, 0, 0, 0);
    return glm::rotation(Vec3(1, 0, 0), axisValue / len);
}

void HingeJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    LockLinear(c);
    // Free about the frame's x axis (the hinge axis), locked about y and z.
    if (limitsOn) {
        c.setLimit(3, limitsValue.min * kDeg2Rad, limitsValue.max * kDeg2Rad);
        c.setBounce(3, std::clamp(limitsValue.bounciness, 0.0f, 1.0f));
    } else {
        // A lower limit above the upper one is how Bullet marks an axis as free.
        c.setLimit(3, 1, -1);
    }
    c.setLimit(4, 0, 0);
    c.setLimit(5, 0, 0);
    Stiffen(c, 4);
    Stiffen(c, 5);
    if (springOn) SetSpringOn(c, 3, springValue.spring, springValue.damper, springValue.targetPosition * kDeg2Rad);
}

float HingeJoint::angle() const {
    btGeneric6DofSpring2Constraint* c = Link();
    if (!c) return 0;
    // Bullet's stored angles date from its last calculation, so they are worked out again from the
    // current poses.
    c->calculateTransforms();
    return c->getAngle(0) * kRad2Deg;
}

}  // namespace zv
