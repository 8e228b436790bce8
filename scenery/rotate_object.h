#pragma once
// Spins a scene object about an axis of its own space from a start angle.

#include "scenery/start_angle_spin.h"

namespace zv {

class rotateObject : public StartAngleSpin {};

}  // namespace zv
