/*
 * Looks up the product name and returns the static run state to its defaults.
 */
#include "engine/base/application.h"

#include "engine/base/build_settings.h"

namespace zv {

std::string Application::productName() { return BuildSettings::String("productName", "Zolvey"); }

void Application::Reset() {
    targetFps = -1;
    paused = false;
    quitRequested = false;
}

}  // namespace zv
