/*
 * Adds a sine of the game time to the current x and y scale, leaving z alone.
 */
#include "scenery/motion_stretch.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace zv {

void RegisterMotionStretchType() {
    RegisterType<motionStretch>("motionStretch", [](TypeBuilder<motionStretch>& t) {
        t.Field("speed", &motionStretch::speed).Field("magnitude", &motionStretch::magnitude);
    });
}

void motionStretch::FixedUpdate() {
    change = magnitude * std::sin(Time::time() * speed) / 360.0f;
    // The same amount is added to both axes, not multiplied in, so unequal x and y scales change
    // their ratio.
    Vec3 s = transform().localScale();
    transform().SetLocalScale(Vec3(s.x + change, s.y + change, s.z));
}

}  // namespace zv
