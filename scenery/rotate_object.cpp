/*
 * Registers the type by name with the fields and behaviour StartAngleSpin supplies.
 */
#include "scenery/rotate_object.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterRotateObjectType() {
    RegisterType<rotateObject>("rotateObject", [](TypeBuilder<rotateObject>& t) { StartAngleSpin::Fields(t); });
}

}  // namespace zv
