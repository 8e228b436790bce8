#pragma once
// The level game's component types, registered by name for scene files.

namespace zv {

// Registers every type of this library (after the engine's); safe to call
// more than once.
void RegisterLevelsTypes();

}  // namespace zv
