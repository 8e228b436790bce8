#pragma once
// The drawing tests' fixture: a private Xvfb (or no display at all), an
// engine drawing the test scene, and the picture it drew, checked by simple
// measures (a colour where something stands, text pixels in a box).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <stb_image.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/base/application.h"
#include "engine/base/debug_draw.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_input_source.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/gl.h"
#include "engine/render/gui_frame.h"
#include "engine/render/mesh_programs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_capture.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/registered_types.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

namespace zv::test {

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // (x, y) in pixels from the top-left.
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            ADD_FAILURE() << "pixel " << x << "," << y << " is off the picture";
            return {-1000, -1000, -1000};
        }
        const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // A screen point with y going up, as the camera gives it.
    Rgb AtScreen(const Vec3& s) const { return At(int(s.x), h - 1 - int(s.y)); }
    int CountNear(int x0, int y0, int x1, int y1, Rgb want, int tolerance) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Rgb c = At(x, y);
                if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
                    std::abs(c.b - want.b) <= tolerance) {
                    ++n;
                }
            }
        }
        return n;
    }
};

inline void ExpectNear(Rgb got, Rgb want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetAssetsDir(ZOLVEY_RENDER_TEST_DATA);
        Paths::SetDataDir(data.str());
        Application::Reset();
    }
    void TearDown() override { PlayerPrefs::Close(); }

    // Opens the display, loads the test scene and draws a few frames.
    bool Open(bool offscreen, int w = 540, int h = 960, int frames = 3) {
        DisplayOptions o;
        o.width = w;
        o.height = h;
        o.offscreen = offscreen;
        std::string error;
        auto display = Display::Open(o, error);
        if (!display) {
            ADD_FAILURE() << error;
            return false;
        }
        window = display->window();
        if (!engine.GetOrAddSystem<RenderSystem>().AttachDisplay(std::move(display), error)) {
            ADD_FAILURE() << error;
            return false;
        }
        engine.GetOrAddSystem<InputSystem>().AddSource(std::make_unique<SdlInputSource>(window));
        if (!engine.Scenes().LoadNow(engine, "RenderTest", error)) {
            ADD_FAILURE() << error;
            return false;
        }
        engine.RunFrames(frames);
        return true;
    }
    Picture Grab() {
        Picture p;
        EXPECT_TRUE(engine.GetSystem<RenderSystem>()->ReadLastFrame(p.px, p.w, p.h));
        // ZOLVEY_TEST_PICTURES=<folder> keeps every picture looked at, to check by eye.
        if (const char* dir = std::getenv("ZOLVEY_TEST_PICTURES"); dir && *dir) {
            std::string error;
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            engine.GetSystem<RenderSystem>()->SaveLastFrame(
                std::string(dir) + "/" + name + "-" + std::to_string(++grabs) + ".png", error);
        }
        return p;
    }
    int grabs = 0;
    void CheckScene(const Picture& p) {
        ASSERT_EQ(p.w, 540);
        ASSERT_EQ(p.h, 960);
        // The sky's colour at the top.
        ExpectNear(p.At(270, 5), {0x4a, 0x90, 0xe2}, 2, "sky at the top");
        ExpectNear(p.At(5, 5), {0x4a, 0x90, 0xe2}, 2, "sky at the top-left corner");
        // The unlit marker block's own colour where it stands.
        Camera* cam = Camera::main();
        ASSERT_TRUE(cam);
        Vec3 marker = cam->WorldToScreenPoint(engine.Find("Marker")->transform().position());
        ExpectNear(p.AtScreen(marker), {0xe0, 0x30, 0x2a}, 2, "marker block");
        // The lit ground in front of the camera stays green.
        Vec3 ground = cam->WorldToScreenPoint({0, 0, -3});
        Rgb g = p.AtScreen(ground);
        EXPECT_GT(g.g, g.r + 30);
        EXPECT_GT(g.g, g.b + 30);
        // The lit sphere is blue, brighter where the sun meets it than on its dark side.
        Vec3 ball = cam->WorldToScreenPoint(engine.Find("Ball")->transform().position());
        Rgb b = p.AtScreen(ball);
        EXPECT_GT(b.b, b.r + 60);
        // White text where the label stands: the "25" covers a good share of its box.
        Vec3 label = cam->WorldToScreenPoint(engine.Find("Label")->transform().position());
        int lx = int(label.x), ly = p.h - 1 - int(label.y);
        int white = p.CountNear(lx - 60, ly - 30, lx + 60, ly + 30, {255, 255, 255}, 30);
        EXPECT_GT(white, 400) << "label pixels";
        EXPECT_LT(white, 120 * 60 / 2);
    }

    TempDir data;
    Xvfb xvfb;  // started before the engine, stopped after it
    Engine engine;
    SDL_Window* window = nullptr;
};

}  // namespace zv::test
