/*
 * Turns the object a little each frame, in proportion to the frame time.
 */
#include "scenery/zolvey_rotate_vertical.h"

#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace zv {

void RegisterZolveyRotateVerticalType() {
    RegisterType<ZolveyRotateVertical>("ZolveyRotateVertical", [](TypeBuilder<ZolveyRotateVertical>& t) {
        t.Field("degreePerSecond", &ZolveyRotateVertical::degreePerSecond);
    });
}

void ZolveyRotateVertical::Update() {
    // At 90 degrees per second a 0.02 s frame turns it 1.8 degrees.
    transform().Rotate(Vec3(0, degreePerSecond * Time::deltaTime(), 0), Space::World);
}

}  // namespace zv
