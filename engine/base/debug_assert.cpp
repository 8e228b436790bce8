#include "engine/base/debug_assert.h"

#include <cstdio>
#include <cstdlib>

namespace zv {

// Written straight to the error stream: the log itself may be what broke.
void AssertionFailed(const char* condition, const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, what, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace zv
