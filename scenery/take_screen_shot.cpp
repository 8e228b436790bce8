#include "scenery/take_screen_shot.h"

#include "engine/base/application.h"
#include "engine/base/settings.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/render/screen_capture.h"

namespace zv {

namespace {
constexpr const char* kNumberKey = "number";
constexpr int kHighFactor = 5;
}  // namespace

void RegisterTakeScreenShotType() { RegisterType<takeScreenShot>("takeScreenShot"); }

std::string takeScreenShot::NextFileName(bool high) const {
    return Application::productName() + (high ? "_HIGH_ScreenShot-" : "_ScreenShot-") + resolution + "-" +
           std::to_string(PlayerPrefs::GetInt(kNumberKey, 0)) + ".png";
}

void takeScreenShot::Take(bool high) {
    resolution = std::to_string(Screen::width()) + "X" + std::to_string(Screen::height());
    int number = PlayerPrefs::GetInt(kNumberKey, 0);
    // A number is used up only by a picture that is saved: a run that draws
    // nothing (headless) leaves the counter where it was.
    if (!ScreenCapture::CaptureScreenshot(NextFileName(high), high ? kHighFactor : 1)) return;
    PlayerPrefs::SetInt(kNumberKey, number + 1);
}

void takeScreenShot::Update() {
    if (Input::GetKeyDown(KeyCode::G)) Take(false);
    if (Input::GetKeyDown(KeyCode::H)) Take(true);
}

}  // namespace zv
