#pragma once
// How work meant for a background thread is launched (std::async): on a
// thread of its own where the platform has threads; in a browser page,
// which has only the main thread, when its result is first asked for.

#include <future>

namespace zv {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr std::launch kBackgroundLaunch = std::launch::deferred;
#else
inline constexpr std::launch kBackgroundLaunch = std::launch::async;
#endif

}  // namespace zv
