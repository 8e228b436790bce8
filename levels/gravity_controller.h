#pragma once
// A marker some level scenes carry; it has no behaviour.

#include "engine/core/component.h"

namespace zv {

class GravityController : public Component {};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterGravityControllerType();

}  // namespace zv
