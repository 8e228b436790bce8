// Linked into the test programs that use the engine library's component types.
#include "engine/register_types.h"
#include "tests/support/registered_types.h"

namespace {
const bool engineRegistered = zv::test::RegisterBeforeTests({zv::RegisterEngineTypes});
}  // namespace
