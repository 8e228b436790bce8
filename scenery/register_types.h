#pragma once
// The scenery library's component types: decorative motion, the frame-rate
// readout, the screenshot keys and the physics test control.

namespace zv {

// Registers every scenery type once; later calls do nothing.
void RegisterSceneryTypes();

}  // namespace zv
