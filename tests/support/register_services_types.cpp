// Linked into the test programs that use the services library's component types.
#include "services/register_types.h"
#include "tests/support/registered_types.h"

namespace {
const bool servicesRegistered = zv::test::RegisterBeforeTests({zv::RegisterServicesTypes});
}  // namespace
