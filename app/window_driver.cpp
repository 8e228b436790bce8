/*
 * Always fails to make a driver, returning null with the reason.
 */
#include "app/frame_driver.h"

namespace zv {

std::unique_ptr<FrameDriver> MakeWindowDriver(const Options&, std::string& error) {
    error = "this build has no window support; run with --headless";
    return nullptr;
}

}  // namespace zv
