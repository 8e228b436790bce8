/*
 * Registers the marker type by name and adds no behaviour.
 */
#include "levels/gravity_controller.h"

#include "engine/core/registry.h"
#include "levels/register_types.h"

namespace zv {

void RegisterGravityControllerType() { RegisterType<GravityController>("GravityController"); }

}  // namespace zv
