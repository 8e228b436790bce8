// Linked into the test programs that use the road library's component types.
#include "road/register_types.h"
#include "tests/support/registered_types.h"

namespace {
const bool roadRegistered = zv::test::RegisterBeforeTests({zv::RegisterRoadTypes});
}  // namespace
