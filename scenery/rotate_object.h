#pragma once
// Spins a scene object about an axis of its own space from a start angle.

#include "scenery/start_angle_spin.h"

namespace zv {

class rotateObject : public StartAngleSpin {};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterRotateObjectType();

}  // namespace zv
