#pragma once
// The road game's component types. RegisterRoadTypes() registers the
// engine's and the services' types first, then the road game's; calling it
// again does nothing. Each component's header declares its own registration.

namespace zv {

void RegisterRoadTypes();

}  // namespace zv
