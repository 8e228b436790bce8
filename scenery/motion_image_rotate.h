#pragma once
// Spins an image (a wheel, a sun ray) about an axis of its own space from a start angle.

#include "scenery/start_angle_spin.h"

namespace zv {

class motionImageRotate : public StartAngleSpin {};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterMotionImageRotateType();

}  // namespace zv
