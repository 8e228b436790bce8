#pragma once
// Who calls the frames: the program's own loop on the desktop
// (frame_loop_desktop.cpp), the browser's animation frames in the page
// (frame_loop_browser.cpp), which must get control back between frames.

#include <functional>

namespace zv {

// Calls frame() until it returns false, then finished(). On the desktop it
// returns after finished(); in the browser it never returns: the page calls
// each frame, and what lives on the caller's stack stays alive.
void RunFrameLoop(std::function<bool()> frame, std::function<void()> finished);

}  // namespace zv
