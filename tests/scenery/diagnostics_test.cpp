// The frame-rate readout, the screenshot names and their shared counter,
// and the physics test control, on a headless engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <string>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_system.h"
#include "scenery/fps_display.h"
#include "scenery/register_types.h"
#include "scenery/take_screen_shot.h"
#include "scenery/test_control.h"
#include "tests/support/temp_dir.h"

namespace zv::test {
namespace {

constexpr float kFrame = 1.0f / 60;

class Diagnostics : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneryTypes();
        Paths::SetDataDir(data.str());
        engine.GetOrAddSystem<UISystem>();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Screen::SetSize(540, 960);
        PlayerPrefs::Close();
    }
    InputSystem& Input() { return engine.GetOrAddSystem<InputSystem>(); }
    void Key(KeyCode k, bool down = true) {
        InputEvent e;
        e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        e.key = k;
        Input().Push(e);
    }
    TempDir data;
    Engine engine;
};

TEST_F(Diagnostics, ReadoutFontSizeIsTwoHundredthsOfTheScreenHeight) {
    auto* fps = engine.CreateObject("FPS")->AddComponent<FPSDisplay>();
    struct Case {
        int w, h, size;
    };
    for (Case c : {Case{1920, 1080, 21}, {1080, 1920, 38}, {540, 960, 19}, {64, 64, 1}}) {
        SCOPED_TRACE(c.h);
        Screen::SetSize(c.w, c.h);
        EXPECT_EQ(FPSDisplay::FontSize(c.h), c.size);
        engine.Frame(kFrame);
        const auto& labels = GUI::Labels();
        ASSERT_EQ(labels.size(), 1u);
        const GUILabel& l = labels[0];
        EXPECT_EQ(l.text, fps->Text());
        EXPECT_EQ(l.style.fontSize, c.size);
        EXPECT_EQ(l.rect.x, 0);
        EXPECT_EQ(l.rect.y, 0);
        EXPECT_EQ(l.rect.width, float(c.w));
        EXPECT_EQ(l.rect.height, float(c.size));
        EXPECT_EQ(l.style.alignment, TextAnchor::UpperLeft);
        EXPECT_EQ(l.style.normal.textColor, Color(1, 1, 1, 1));
    }
}

TEST_F(Diagnostics, ReadoutConvergesToTheRealFrameTimeEvenWithTimeStopped) {
    auto* fps = engine.CreateObject("FPS")->AddComponent<FPSDisplay>();
    Time::SetTimeScale(0);  // paused: game time stands still, frames still cost
    engine.RunFrames(200, kFrame);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_NEAR(fps->deltaTime, kFrame, 1e-6f);
    EXPECT_EQ(fps->Text(), "16.7 ms (60 fps)");
    EXPECT_EQ(GUI::Labels().at(0).text, "16.7 ms (60 fps)");

    // One long frame (beyond the cap on game time: the readout sees it all).
    engine.Frame(0.5f);
    float gap = fps->deltaTime - kFrame;
    EXPECT_NEAR(gap, (0.5f - kFrame) * 0.1f, 1e-5f);
    EXPECT_EQ(fps->Text(), "65.0 ms (15 fps)");
    for (int i = 0; i < 5; ++i) {
        engine.Frame(kFrame);
        float next = fps->deltaTime - kFrame;
        EXPECT_NEAR(next, gap * 0.9f, 1e-6f) << "a tenth of the difference back each frame";
        gap = next;
    }
    engine.RunFrames(200, kFrame);
    EXPECT_EQ(fps->Text(), "16.7 ms (60 fps)");
}

TEST_F(Diagnostics, ReadoutUsesTheCurrentNumberFormat) {
    auto* fps = engine.CreateObject("FPS")->AddComponent<FPSDisplay>();
    fps->deltaTime = 0.0125f;
    EXPECT_EQ(fps->Text(), "12.5 ms (80 fps)");
    // A number format with a decimal comma, made here so that it does not
    // depend on the locales the system has.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new Comma));
    EXPECT_EQ(fps->Text(), "12,5 ms (80 fps)");
    std::locale::global(old);
}

// Headless, nothing is drawn: the keys say so under the name they would
// have used, and leave the counter alone (the drawing runs, with the shared
// counter, are in capture_test.cpp). The counter is read from the stored
// settings, so a new launch goes on from where the last one ended.
TEST_F(Diagnostics, HeadlessScreenshotKeysNameTheFileAndKeepTheCounter) {
    Screen::SetSize(1080, 1920);
    auto* shot = engine.CreateObject("Shots")->AddComponent<takeScreenShot>();
    ScopedLogCapture log;
    engine.Frame(kFrame);
    EXPECT_EQ(shot->resolution, "") << "nothing at start";
    EXPECT_FALSE(PlayerPrefs::HasKey("number"));

    std::string product = Application::productName();
    ASSERT_FALSE(product.empty());
    Key(KeyCode::G);
    Key(KeyCode::H);  // both in one frame: G first, then H
    engine.Frame(kFrame);
    EXPECT_EQ(shot->resolution, "1080X1920");
    EXPECT_TRUE(log->ContainsSubstring(product + "_ScreenShot-1080X1920-0.png not saved"));
    EXPECT_TRUE(log->ContainsSubstring(product + "_HIGH_ScreenShot-1080X1920-0.png not saved"));
    EXPECT_FALSE(PlayerPrefs::HasKey("number")) << "no number used up by a picture not saved";
    Key(KeyCode::G, false);
    Key(KeyCode::H, false);
    engine.Frame(kFrame);

    PlayerPrefs::SetInt("number", 3);
    PlayerPrefs::Close();  // as a new launch
    Screen::SetSize(720, 1280);
    Key(KeyCode::H);
    engine.Frame(kFrame);
    EXPECT_EQ(shot->resolution, "720X1280");
    EXPECT_TRUE(log->ContainsSubstring(product + "_HIGH_ScreenShot-720X1280-3.png"));
    EXPECT_EQ(PlayerPrefs::GetInt("number"), 3);
    EXPECT_EQ(shot->NextFileName(false), product + "_ScreenShot-720X1280-3.png");
}

TEST_F(Diagnostics, TestBodyMassIsWrittenEveryFrame) {
    GameObject* go = engine.CreateObject("Weight");
    auto* rb = go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>();
    rb->SetMass(2);
    auto* control = engine.CreateObject("Control")->AddComponent<TestControl>();
    control->weight = rb;
    engine.Frame(kFrame);
    const float released = rb->mass();
    EXPECT_LT(released, 1e-6f) << "0 handed to the physics, which keeps a tiny positive mass";
    EXPECT_GT(released, 0.0f);

    InputEvent e;
    e.position = Vec2(100, 100);
    e.type = InputEvent::Type::PointerDown;
    Input().Push(e);
    engine.Frame(kFrame);
    EXPECT_EQ(rb->mass(), 5.0f);
    rb->SetMass(1);  // set elsewhere: lasts until the next frame
    engine.Frame(kFrame);
    EXPECT_EQ(rb->mass(), 5.0f) << "still held";

    e.type = InputEvent::Type::PointerUp;
    Input().Push(e);
    engine.Frame(kFrame);
    EXPECT_EQ(rb->mass(), released);
    rb->SetMass(3);
    engine.Frame(kFrame);
    EXPECT_EQ(rb->mass(), released);

    control->weight = nullptr;  // no body: nothing to do
    engine.Frame(kFrame);
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// The sandbox scene as a player tries it: hold, the ball grows heavy and
// the sprung platform sinks; let go, the platform springs back and throws
// the now light ball up.
TEST_F(Diagnostics, SandboxPlatformSinksWhileHeldAndThrowsTheBallOnRelease) {
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    std::string error;
    ASSERT_TRUE(engine.Scenes().LoadNow(engine, "Sandbox", error)) << error;
    Transform& platform = engine.Find("Platform")->transform();
    Transform& ball = engine.Find("Weight")->transform();
    auto* weight = engine.Find("Weight")->GetComponent<Rigidbody>();
    engine.RunFrames(120, kFrame);  // settles with the light ball
    float restPlatform = platform.position().y, restBall = ball.position().y;
    InputEvent e;
    e.position = Vec2(270, 480);
    e.type = InputEvent::Type::PointerDown;
    Input().Push(e);
    engine.RunFrames(150, kFrame);
    EXPECT_EQ(weight->mass(), 5.0f);
    EXPECT_LT(platform.position().y, restPlatform - 0.3f) << "the heavy ball presses the platform down";
    e.type = InputEvent::Type::PointerUp;
    Input().Push(e);
    float highest = ball.position().y;
    for (int i = 0; i < 90; ++i) {
        engine.Frame(kFrame);
        highest = std::max(highest, ball.position().y);
    }
    EXPECT_LT(weight->mass(), 1e-6f);
    EXPECT_GT(highest, restBall + 0.5f) << "thrown up by the platform springing back";
}

}  // namespace
}  // namespace zv::test
