#pragma once
// The service components' types. RegisterServicesTypes() registers the
// engine's types first, then these; calling it again does nothing. Each
// component's header declares its own registration.

namespace zv {

void RegisterServicesTypes();

}  // namespace zv
