// Linked into the test programs that use the levels library's component types.
#include "levels/register_types.h"
#include "tests/support/registered_types.h"

namespace {
const bool levelsRegistered = zv::test::RegisterBeforeTests({zv::RegisterLevelsTypes});
}  // namespace
