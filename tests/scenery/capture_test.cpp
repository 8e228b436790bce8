// The screenshot keys with real drawing (offscreen, no display needed): G
// saves the screen at its own size, H at five times its size, both under
// the product name, the screen size and one running number.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/render/display.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_capture.h"
#include "scenery/register_types.h"
#include "tests/support/temp_dir.h"

namespace zv::test {
namespace {

// The keys go down in the order G, H, G, so the three files are numbered 0, 1 and 2 across both
// kinds. A counter kept for each key would give the H picture number 0 and fail on the second
// name.
TEST(ScreenShotKeys, GAndHSaveNumberedFilesAtOneAndFiveTimesTheScreen) {
    RegisterSceneryTypes();
    TempDir data;
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    // The expected names start at 0, so a fresh data directory is set before the first key; a
    // number stored by an earlier run would shift them all.
    Paths::SetDataDir(data.str());
    constexpr int kW = 96, kH = 160;  // small: the large shot is 480 x 800
    Engine engine;
    DisplayOptions o;
    o.width = kW;
    o.height = kH;
    o.offscreen = true;
    std::string error;
    auto display = Display::Open(o, error);
    ASSERT_TRUE(display) << error;
    // The render system takes the display over here, so `display` must not be used after this
    // call.
    ASSERT_TRUE(engine.GetOrAddSystem<RenderSystem>().AttachDisplay(std::move(display), error)) << error;
    auto& input = engine.GetOrAddSystem<InputSystem>();
    nlohmann::json scene = nlohmann::json::parse(R"({"name": "Shots", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -6], "components": [{"type": "Camera"}]},
        {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": "#e0302a"}}]},
        {"name": "Keys", "components": [{"type": "takeScreenShot"}]}]})");
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "Shots", scene, error)) << error;
    engine.RunFrames(2);
    ASSERT_EQ(Screen::width(), kW);
    ASSERT_EQ(Screen::height(), kH);

    ScopedLogCapture log;
    for (KeyCode key : {KeyCode::G, KeyCode::H, KeyCode::G}) {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.key = key;
        input.Push(e);
        engine.RunFrames(1);
        // Down and up each get a frame of their own, so the key is released before G comes round
        // again as a new press.
        e.type = InputEvent::Type::KeyUp;
        input.Push(e);
        engine.RunFrames(1);
    }
    std::string product = Application::productName();
    struct Want {
        std::string name;
        int w, h;
    };
    // The name carries the screen size even for the large shot: 96X160 in the name, 480 x 800 in
    // the file.
    for (const Want& want : {Want{product + "_ScreenShot-96X160-0.png", kW, kH},
                             Want{product + "_HIGH_ScreenShot-96X160-1.png", kW * 5, kH * 5},
                             Want{product + "_ScreenShot-96X160-2.png", kW, kH}}) {
        SCOPED_TRACE(want.name);
        std::string path = ScreenCapture::ResolvePath(want.name);
        EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "screenshots");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_TRUE(log->ContainsSubstring("Screenshot saved: " + path));
        int w = 0, h = 0, n = 0;
        // stbi_info reads the size from the image header without decoding the pixels.
        ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &n));
        EXPECT_EQ(w, want.w);
        EXPECT_EQ(h, want.h);
    }
    // The counter holds the next free number, one past the last file.
    EXPECT_EQ(PlayerPrefs::GetInt("number"), 3);
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace zv::test
