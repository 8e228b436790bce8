#pragma once
// GL calls that make the caller wait for the driver, counted: a program
// that links gl_query_count.cpp has the state queries (glGet*, glIsEnabled),
// glGetError, glReadPixels and glFinish replaced by counting ones that pass
// on to the GL library's. In a browser each of these waits for the GPU
// process, so a steady frame should make none.

#include <string>

namespace zv::testing {

void ResetGlQueries();
// How many were made since the last reset.
long GlQueryCount();
// Each kind made since the last reset, with its count ("glGetIntegerv 0x8ca6: 1").
std::string GlQueryReport();

}  // namespace zv::testing
