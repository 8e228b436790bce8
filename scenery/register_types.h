#pragma once
// The scenery library's component types: decorative motion, the frame-rate
// readout, the screenshot keys and the physics test control.

namespace zv {

// Registers every scenery type once; later calls do nothing.
void RegisterSceneryTypes();

void RegisterMotionFloatObjectType();
void RegisterMotionImageRotateType();
void RegisterRotateObjectType();
void RegisterMotionMeshImageOffsetType();
void RegisterMotionStretchType();
void RegisterBillboardSpriteType();
void RegisterZolveyRotateVerticalType();
void RegisterZolveySkyboxBlenderType();
void RegisterFPSDisplayType();
void RegisterTakeScreenShotType();
void RegisterTestControlType();

}  // namespace zv
