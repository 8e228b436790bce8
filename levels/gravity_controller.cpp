/*
 * Registers GravityController without fields, so a scene file can name it.
 */
#include "levels/gravity_controller.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterGravityControllerType() { RegisterType<GravityController>("GravityController"); }

}  // namespace zv
