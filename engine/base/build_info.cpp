/*
 * Returns the version and commit compiled in as macros; a build without ZOLVEY_VERSION stops at
 * the #error.
 */
#include "engine/base/build_info.h"

#include "zolvey_commit.h"

#ifndef ZOLVEY_VERSION
#error "ZOLVEY_VERSION is set by the build"
#endif

namespace zv {

const char* BuildInfo::Version() { return ZOLVEY_VERSION; }
const char* BuildInfo::Commit() { return ZOLVEY_COMMIT; }
std::string BuildInfo::Describe() { return std::string(Version()) + " (commit " + Commit() + ")"; }

}  // namespace zv
