/*
 * Each frame takes a turn and a shift from cosines of the game time and adds them to the current
 * transform; no rest pose is stored.
 */
#include "scenery/motion_float_object.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace zv {

void RegisterMotionFloatObjectType() {
    RegisterType<motionFloatObject>("motionFloatObject", [](TypeBuilder<motionFloatObject>& t) {
        t.Field("angleShift", &motionFloatObject::angleShift)
            .Field("speed", &motionFloatObject::speed)
            .Field("swing", &motionFloatObject::swing)
            .Field("vertical", &motionFloatObject::vertical)
            .Field("horizontal", &motionFloatObject::horizontal);
    });
}

void motionFloatObject::Update() {
    float t = Time::time();
    // The bracket is multiplied by speed as a whole, so the last term puts the rocking ahead by
    // speed squared / 2 radians, 2 at speed 2.
    angle = swing * std::cos(speed * (angleShift + t + speed * 0.5f));
    transform().Rotate(Vec3(0, 0, 1), angle, Space::Self);
    // Both shifts share one phase, so the drift follows a straight line.
    amplitude = vertical * std::cos(t * speed);
    oscillation = horizontal * std::cos(t * speed);
    transform().Translate(Vec3(oscillation, amplitude, 0), Space::World);
}

}  // namespace zv
