/*
 * Applies the start angle once, then turns further each frame by speed times frame time.
 */
#include "scenery/start_angle_spin.h"

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/core/transform.h"

namespace zv {

void StartAngleSpin::Start() {
    // The draw overwrites the startAngle set in the scene.
    if (randomStartAngle) startAngle = Random::Range(rangeStart, rangeEnd);
    transform().Rotate(direction, startAngle, Space::Self);
}

void StartAngleSpin::Update() { transform().Rotate(direction, speed * Time::deltaTime(), Space::Self); }

}  // namespace zv
