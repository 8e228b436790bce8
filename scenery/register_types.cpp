/*
 * Gathers the registration calls of the scenery types behind one function, which registers the
 * engine's types first.
 */
#include "scenery/register_types.h"

#include "scenery/billboard_sprite.h"
#include "scenery/fps_display.h"
#include "scenery/motion_float_object.h"
#include "scenery/motion_image_rotate.h"
#include "scenery/motion_mesh_image_offset.h"
#include "scenery/motion_stretch.h"
#include "scenery/rotate_object.h"
#include "scenery/take_screen_shot.h"
#include "scenery/test_control.h"
#include "scenery/zolvey_rotate_vertical.h"
#include "scenery/zolvey_skybox_blender.h"

#include "engine/register_types.h"

namespace zv {

void RegisterSceneryTypes() {
    // The initialiser of a local static runs on the first call only, and a concurrent caller waits
    // until it has finished. If it threw, the next call would run the whole list again. A new
    // scenery type needs its own line in this list.
    static const bool once = [] {
        RegisterEngineTypes();
        RegisterMotionFloatObjectType();
        RegisterMotionImageRotateType();
        RegisterRotateObjectType();
        RegisterMotionMeshImageOffsetType();
        RegisterMotionStretchType();
        RegisterBillboardSpriteType();
        RegisterZolveyRotateVerticalType();
        RegisterZolveySkyboxBlenderType();
        RegisterFPSDisplayType();
        RegisterTakeScreenShotType();
        RegisterTestControlType();
        return true;
    }();
    (void)once;
}

}  // namespace zv
