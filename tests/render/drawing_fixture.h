#pragma once
// The drawing tests' fixture: a private Xvfb (or no display at all), an
// engine drawing the test scene, and the picture it drew, checked by simple
// measures (a colour where something stands, text pixels in a box).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <stb_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>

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
    // Colour channels more than `tolerance` apart from the same-sized
    // picture's; the largest difference in `worst`.
    int ChannelsApart(const Picture& other, int tolerance, int* worst = nullptr) const {
        int n = 0, most = 0;
        for (size_t i = 0; i < px.size() && i < other.px.size(); ++i) {
            const int d = std::abs(int(px[i]) - int(other.px[i]));
            most = std::max(most, d);
            n += d > tolerance;
        }
        if (worst) *worst = most;
        return n;
    }
    // A PNG file as RGBA; empty (w = 0) when it cannot be read.
    static Picture Load(const std::string& path) {
        Picture p;
        int n = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
        if (!pixels) return {};
        p.px.assign(pixels, pixels + size_t(p.w) * size_t(p.h) * 4);
        stbi_image_free(pixels);
        return p;
    }
};

// The interface over the scene: a line of text and a panel clipped to
// (400, 880)-(440, 920), drawn last so that its clip rectangle is the
// draw's last scissor box.
struct InterfacePanel : EngineSystem {
    int Priority() const override { return RenderSystem::kPriority + 50; }
    void Draw() override {
        if (!GuiFrame::IsOpen()) return;
        ImDrawList* list = ImGui::GetForegroundDrawList();
        list->AddText(GuiFrame::Font(40, true), 40, ImVec2(40, 880), IM_COL32(255, 255, 0, 255), "120");
        list->PushClipRect(ImVec2(400, 880), ImVec2(440, 920));
        list->AddRectFilled(ImVec2(380, 860), ImVec2(460, 940), IM_COL32(255, 0, 255, 255));
        list->PopClipRect();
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
    // An object drawn with a material made from its definition.
    MeshRenderer* AddMesh(const char* name, const char* mesh, const char* json, Vec3 at) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = MeshLibrary::Get(mesh);
        std::string error;
        r->SetSharedMaterial(MaterialLibrary::FromJson(nlohmann::json::parse(json), &error));
        EXPECT_TRUE(r->sharedMaterial()) << error;
        return r;
    }
    // The next frame drawn with the full shader variants only, to compare
    // with the picture the smaller ones gave.
    Picture GrabWithFullVariants() {
        MeshPrograms::UseFullVariantsOnly(true);
        engine.Frame(1 / 60.0f);
        MeshPrograms::UseFullVariantsOnly(false);
        return Grab();
    }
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
