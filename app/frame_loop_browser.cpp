#include <emscripten.h>

#include "app/frame_loop.h"

namespace zv {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> finished;
};

void RunOne(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    loop->finished();
    // A page cannot close itself: it says the game is over rather than
    // leaving its last frame standing.
    EM_ASM({
        if (Module.showEnded) Module.showEnded();
    });
}

}  // namespace

void RunFrameLoop(std::function<bool()> frame, std::function<void()> finished) {
    // Kept for as long as the page runs.
    static Loop loop;
    loop = {std::move(frame), std::move(finished)};
    // 0: at the browser's own frame rate (requestAnimationFrame); the
    // frame driver paces to the game's target from there. Simulating an
    // infinite loop leaves the caller's stack, and what it holds, in place.
    emscripten_set_main_loop_arg(RunOne, &loop, 0, 1);
}

}  // namespace zv
