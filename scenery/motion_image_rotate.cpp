/*
 * Registers the type with the scene fields StartAngleSpin lists; its behaviour is wholly
 * inherited.
 */
#include "scenery/motion_image_rotate.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterMotionImageRotateType() {
    RegisterType<motionImageRotate>("motionImageRotate",
                                    [](TypeBuilder<motionImageRotate>& t) { StartAngleSpin::Fields(t); });
}

}  // namespace zv
