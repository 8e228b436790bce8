/*
 * Registers the engine's types and then the scenery's, through one function that may be called
 * repeatedly.
 */
#include "scenery/register_types.h"

#include "engine/register_types.h"

namespace zv {

void RegisterSceneryTypes() {
    // A function-local static is initialised on the first call only, and concurrent first callers
    // wait until it is done.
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
