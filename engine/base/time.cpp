/*
 * Puts the clocks, step sizes, scale and frame count back to their starting values.
 */
#include "engine/base/time.h"

namespace zv {

void Time::Reset() {
    now = unscaledNow = fixedNow = 0;
    delta = unscaledDelta = 0;
    fixedDelta = 0.02f;
    scale = 1;
    maxDelta = 0.1f;
    frames = 0;
    inFixedStep = false;
}

}  // namespace zv
