#pragma once
// The engine's component types. RegisterEngineTypes() registers them all,
// base types first, and does nothing when called again. Each component's
// header declares the function registering its type; the order of the calls
// is kept here, in one place, by the library that links the engine's parts
// (the parts never include this header).

namespace zv {

void RegisterEngineTypes();

}  // namespace zv
