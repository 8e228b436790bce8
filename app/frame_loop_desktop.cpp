/*
 * Keeps the caller blocked while it runs frame after frame, and calls finished once when a frame
 * returns false.
 */
#include "app/frame_loop.h"

namespace zv {

void RunFrameLoop(std::function<bool()> frame, std::function<void()> finished) {
    while (frame()) {
    }
    finished();
}

}  // namespace zv
