#include <emscripten.h>

#include "app/launch_clock.h"

namespace zv {

// The page's clock (performance.now()), which starts at the navigation:
// "before main" is then the page's download and the program's start-up.
double LaunchClockMs() { return emscripten_get_now(); }

double ProcessStartMs() { return 0; }

}  // namespace zv
