// Linked into the test programs that use the scenery library's component types.
#include "scenery/register_types.h"
#include "tests/support/registered_types.h"

namespace {
const bool sceneryRegistered = zv::test::RegisterBeforeTests({zv::RegisterSceneryTypes});
}  // namespace
