// Drawing in a real window under a private Xvfb, and offscreen without any
// display: pictures are checked by simple measures (the sky's colour at the
// top, an object's colour where it stands, text where a label stands).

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

namespace zv {
namespace {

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

void ExpectNear(Rgb got, Rgb want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

std::vector<std::string> pauses;

class PauseProbe : public Component {
public:
    void OnApplicationPause(bool paused) override { pauses.push_back(paused ? "pause" : "resume"); }
};
void RegisterPauseProbeType() { RegisterType<PauseProbe>("PauseProbe"); }
const bool pauseProbeRegistered = test::RegisterBeforeTests({RegisterPauseProbeType});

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

    test::TempDir data;
    test::Xvfb xvfb;  // started before the engine, stopped after it
    Engine engine;
    SDL_Window* window = nullptr;
};

TEST_F(Drawing, WindowShowsSkyObjectsAndText) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    CheckScene(Grab());
    EXPECT_GT(engine.GetSystem<RenderSystem>()->stats().drawCalls, 4);

    // The sky material is shared: its "_Blend" turns day into night at once.
    RenderSettings::skybox()->SetFloat("_Blend", 1);
    engine.Frame(1 / 60.0f);
    ExpectNear(Grab().At(270, 5), {0x10, 0x18, 0x30}, 2, "night sky");
    RenderSettings::skybox()->SetFloat("_Blend", 0.5f);
    engine.Frame(1 / 60.0f);
    ExpectNear(Grab().At(270, 5), {(0x4a + 0x10) / 2, (0x90 + 0x18) / 2, (0xe2 + 0x30) / 2}, 2, "dusk");
    RenderSettings::skybox()->SetFloat("_Blend", 0);

    // A per-object material copy recolours one object only.
    auto* marker = engine.Find("Marker")->GetComponent<MeshRenderer>();
    marker->material()->SetColor({0, 1, 0, 1});
    engine.Frame(1 / 60.0f);
    Vec3 at = Camera::main()->WorldToScreenPoint(engine.Find("Marker")->transform().position());
    ExpectNear(Grab().AtScreen(at), {0, 255, 0}, 2, "recoloured marker");

    // A one-piece model with two material slots shows the second on top.
    auto second = std::make_shared<Material>("Unlit");
    second->SetColor({0, 0, 1, 1});
    marker->SetSharedMaterials({marker->sharedMaterial(), second});
    engine.Frame(1 / 60.0f);
    ExpectNear(Grab().AtScreen(at), {0, 0, 255}, 2, "second material slot");
}

// A two-part model coloured through its material list (the character's
// body in slot 1), and a camera child switched on in play.
TEST_F(Drawing, ModelSlotsAndACameraChildSwitchedOn) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    auto unlit = [](Color c) {
        auto m = std::make_shared<Material>("Unlit");
        m->SetColor(c);
        return m;
    };
    // Two squares side by side, each a sub-mesh, seen from both sides.
    std::string error;
    MeshPtr twoParts = Mesh::ParseObj(R"(v -1 -0.5 0
v 0 -0.5 0
v 0 0.5 0
v -1 0.5 0
v 1 -0.5 0
v 1 0.5 0
usemtl Face
f 1 2 3 4
f 4 3 2 1
usemtl Body
f 2 5 6 3
f 3 6 5 2
)",
                                      "two_parts.obj", error);
    ASSERT_TRUE(twoParts) << error;
    std::vector<MaterialPtr> shared = {unlit({0.5f, 0.5f, 0.5f, 1}), unlit({1, 1, 1, 1})};
    auto makeModel = [&](const char* name, Vec3 at) {
        GameObject* root = engine.CreateObject(name);
        root->transform().SetPosition(at);
        GameObject* model = engine.CreateObject("Model");
        model->transform().SetParent(&root->transform(), false);
        auto* r = model->AddComponent<SkinnedMeshRenderer>();
        r->mesh = twoParts;
        r->SetSharedMaterials(shared);
        return root;
    };
    GameObject* hero = makeModel("Hero", {-1.2f, 5.5f, 0});
    GameObject* twin = makeModel("Twin", {1.2f, 5.5f, 0});
    // The body colour: copy the list, put the colour in slot 1, write it back.
    auto* body = hero->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(body);
    std::vector<MaterialPtr> list = body->sharedMaterials();
    list[1] = unlit({1, 0, 0, 1});
    body->SetSharedMaterials(list);

    // The camera's children: 0 a backdrop far behind the scene, 1 a panel
    // that waits switched off until the payout.
    Transform& cam = Camera::main()->transform();
    GameObject* backdrop = engine.CreateObject("Backdrop");
    backdrop->transform().SetParent(&cam, false);
    backdrop->transform().SetLocalPosition({0, 0, 60});
    backdrop->transform().SetLocalScale(Vec3(200));
    backdrop->AddComponent<MeshRenderer>()->mesh = Mesh::Quad();
    backdrop->GetComponent<MeshRenderer>()->SetSharedMaterial(unlit({0.1f, 0.1f, 0.4f, 1}));
    GameObject* panel = engine.CreateObject("Panel");
    panel->transform().SetParent(&cam, false);
    panel->transform().SetLocalPosition({1, 0.9f, 4});
    panel->AddComponent<MeshRenderer>()->mesh = Mesh::Quad();
    panel->GetComponent<MeshRenderer>()->SetSharedMaterial(unlit({1, 1, 0, 1}));
    panel->SetActive(false);
    engine.Frame(1 / 60.0f);

    Camera* camera = Camera::main();
    auto at = [&](GameObject* go, Vec3 local) {
        return camera->WorldToScreenPoint(go->transform().TransformPoint(local));
    };
    Picture p = Grab();
    ExpectNear(p.AtScreen(at(hero, {-0.5f, 0, 0})), {128, 128, 128}, 3, "hero's face");
    ExpectNear(p.AtScreen(at(hero, {0.5f, 0, 0})), {255, 0, 0}, 2, "hero's body in slot 1");
    ExpectNear(p.AtScreen(at(twin, {0.5f, 0, 0})), {255, 255, 255}, 2, "the shared material is untouched");
    Vec3 panelAt = camera->WorldToScreenPoint(panel->transform().position());
    ExpectNear(p.AtScreen(panelAt), {0x1a, 0x1a, 0x66}, 3, "backdrop where the panel is off");

    cam.GetChild(1)->gameObject().SetActive(true);
    engine.Frame(1 / 60.0f);
    ExpectNear(Grab().AtScreen(panelAt), {255, 255, 0}, 2, "panel switched on");
}

TEST_F(Drawing, DebugLinesAndParticlesShowWhereTheyAre) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    Camera* cam = Camera::main();
    // A magenta line across the sky, held for a second.
    DebugDraw::Line({-3, 5, 0}, {3, 5, 0}, {1, 0, 1, 1}, 1, 0.1f);
    engine.Frame(1 / 60.0f);
    Picture p = Grab();
    Vec3 mid = cam->WorldToScreenPoint({0, 5, 0});
    ExpectNear(p.AtScreen(mid), {255, 0, 255}, 40, "debug line");
    Vec3 off = cam->WorldToScreenPoint({0, 5.5f, 0});
    ExpectNear(p.AtScreen(off), {0x4a, 0x90, 0xe2}, 2, "sky beside the line");
    // The particles stand near their emitter in their start colour.
    Vec3 sparks = cam->WorldToScreenPoint(engine.Find("Sparks")->transform().position());
    int sx = int(sparks.x), sy = p.h - 1 - int(sparks.y);
    EXPECT_GT(p.CountNear(sx - 40, sy - 40, sx + 40, sy + 40, {0xff, 0xe0, 0x66}, 12), 20) << "sparks";
}

// A slab over the ground casts its shadow where the sun's rays through it
// meet the ground, wherever the camera looks; with shadows off the ground
// there is as bright as beside it.
TEST_F(Drawing, ShadowsFallWhereTheSunSaysWhereverTheCameraLooks) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    engine.Find("Ground")->transform().SetLocalScale({12, 1, 12});
    GameObject* slab = engine.CreateObject("Slab");
    slab->transform().SetLocalScale({1.5f, 0.2f, 1.5f});
    auto* r = slab->AddComponent<MeshRenderer>();
    r->mesh = MeshLibrary::Get("box");
    r->SetSharedMaterial(std::make_shared<Material>("Unlit"));
    const Vec3 sun = engine.Find("Sun")->transform().forward();
    Transform& cam = Camera::main()->transform();
    const Vec3 camStart = cam.position();
    auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
    // Ground brightness in the slab's shadow and 2.5 m beside it.
    auto look = [&](const Vec3& slabAt) {
        slab->transform().SetPosition(slabAt);
        engine.Frame(1 / 60.0f);
        Picture p = Grab();
        const Vec3 shadow = slabAt + sun * (slabAt.y / -sun.y);
        Camera* c = Camera::main();
        return std::pair{brightness(p.AtScreen(c->WorldToScreenPoint(shadow))),
                         brightness(p.AtScreen(c->WorldToScreenPoint(shadow + Vec3(2.5f, 0, 0))))};
    };
    struct View {
        Vec3 camera, slab;
    };
    const View views[] = {{{0, 0, 0}, {0, 1.5f, 3}},      // near the camera
                          {{0, 0, 0}, {3, 2, 14}},        // farther off, to the right
                          {{30, 0, 20}, {30, 1.5f, 23}},  // the camera moved along
                          {{-25, 6, 0}, {-25, 1, 6}}};    // and up
    for (const View& v : views) {
        cam.SetPosition(camStart + v.camera);
        auto [shade, lit] = look(v.slab);
        EXPECT_LT(shade, lit * 0.85f) << "no shadow under the slab at " << v.slab.x << "," << v.slab.z;
    }
    // At rest the map drawn last serves again: fewer draws, the same shadow.
    const int drawsAfterMove = engine.GetSystem<RenderSystem>()->stats().drawCalls;
    auto [restShade, restLit] = look(views[3].slab);
    EXPECT_LT(engine.GetSystem<RenderSystem>()->stats().drawCalls, drawsAfterMove);
    EXPECT_LT(restShade, restLit * 0.85f) << "no shadow in a scene at rest";
    RenderSettings::SetShadows(false);
    cam.SetPosition(camStart);
    auto [shade, lit] = look(views[0].slab);
    EXPECT_NEAR(shade, lit, 12) << "a shadow with shadows off";
    RenderSettings::SetShadows(true);
}

// Each surface is drawn by a shader variant with only what its material
// uses; the picture must be the one the full shaders give: textured and
// plain, glossy and matt, lit and unlit, in shadow and not.
TEST_F(Drawing, ShaderVariantsDrawWhatTheFullShadersDraw) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    engine.Find("Sparks")->SetActive(false);  // the same picture twice
    auto add = [&](const char* name, const char* mesh, const char* json, Vec3 at, bool receive) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = MeshLibrary::Get(mesh);
        std::string error;
        r->SetSharedMaterial(MaterialLibrary::FromJson(nlohmann::json::parse(json), &error));
        ASSERT_TRUE(r->sharedMaterial()) << error;
        r->receiveShadows = receive;
    };
    add("Checked", "box", R"({"color": "#ffffff", "texture": "checker", "floats": {"_Glossiness": 0}})", {-1, 0.5f, 3},
        true);
    add("Striped", "quad", R"({"shader": "Unlit", "color": "#ffcc88", "texture": "stripes"})", {1.5f, 2.5f, 2}, false);
    add("Matt", "box", R"({"color": "#c04080", "floats": {"_Glossiness": 0}})", {1, 0.5f, 4}, false);
    engine.Frame(1 / 60.0f);
    Picture small = Grab();
    CheckScene(small);
    MeshPrograms::UseFullVariantsOnly(true);
    engine.Frame(1 / 60.0f);
    MeshPrograms::UseFullVariantsOnly(false);
    Picture full = Grab();
    ASSERT_EQ(small.px.size(), full.px.size());
    int differ = 0, worst = 0;
    for (size_t i = 0; i < small.px.size(); ++i) {
        int d = std::abs(int(small.px[i]) - int(full.px[i]));
        worst = std::max(worst, d);
        differ += d > 2;
    }
    EXPECT_EQ(differ, 0) << "channels more than 2 apart, the worst by " << worst;
    // The checks show on the textured box: both dark and light squares.
    Camera* cam = Camera::main();
    Vec3 at = cam->WorldToScreenPoint({-1, 0.5f, 2.5f});
    int x = int(at.x), y = small.h - 1 - int(at.y);
    int light = small.CountNear(x - 15, y - 15, x + 15, y + 15, {230, 230, 230}, 60);
    EXPECT_GT(light, 30);
    EXPECT_LT(light, 30 * 30 - 30);
}

TEST_F(Drawing, TrailFollowsAMovingObject) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    GameObject* streak = engine.CreateObject("Streak");
    auto* trail = streak->AddComponent<TrailRenderer>();
    trail->time = 5;
    trail->startWidth = trail->endWidth = 0.3f;
    trail->startColor = trail->endColor = Color(0, 1, 0, 1);
    for (int i = 0; i <= 20; ++i) {
        streak->transform().SetPosition({-2 + 0.1f * float(i), 6, 0});
        engine.Frame(1 / 60.0f);
    }
    Picture p = Grab();
    Camera* cam = Camera::main();
    ExpectNear(p.AtScreen(cam->WorldToScreenPoint({-1, 6, 0})), {0, 255, 0}, 40, "trail behind the object");
    ExpectNear(p.AtScreen(cam->WorldToScreenPoint({1.5f, 6, 0})), {0x4a, 0x90, 0xe2}, 2, "sky ahead of the object");
    // Hidden and shown again, the trail starts afresh at the object.
    trail->SetEnabled(false);
    engine.Frame(1 / 60.0f);
    trail->SetEnabled(true);
    engine.Frame(1 / 60.0f);
    ExpectNear(Grab().AtScreen(cam->WorldToScreenPoint({-1, 6, 0})), {0x4a, 0x90, 0xe2}, 2, "trail cleared");
}

TEST_F(Drawing, ScreenSpaceParticlesAreDrawnOverTheInterface) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    GameObject* coins = engine.CreateObject("Coins");
    coins->SetActive(false);
    auto* ps = coins->AddComponent<ParticleSystem>();
    ps->main.screenSpace = true;
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0;
    ps->main.startSize = 40;  // pixels
    ps->main.startLifetime = 10;
    ps->main.startColor = Color(1, 0.85f, 0.1f, 1);
    ps->shape.enabled = false;
    coins->SetActive(true);
    coins->transform().SetPosition({100, 860, 0});  // pixels, y up
    ps->Emit(1);
    struct Cover : EngineSystem {  // an interface panel where the coin is
        int Priority() const override { return RenderSystem::kPriority + 50; }
        void Draw() override {
            if (GuiFrame::IsOpen()) {
                ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(200, 200),
                                                              IM_COL32(20, 20, 20, 255));
            }
        }
    };
    engine.AddSystem(std::make_unique<Cover>());
    engine.Frame(1 / 60.0f);
    Picture p = Grab();
    ExpectNear(p.At(100, 959 - 860), {255, int(0.85f * 255), int(0.1f * 255)}, 3, "coin over the panel");
    ExpectNear(p.At(150, 150), {20, 20, 20}, 1, "panel");
}

// What the window itself shows after the frame's swap.
Picture WindowPicture(int w, int h) {
    Picture p;
    p.w = w;
    p.h = h;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glReadBuffer(GL_BACK);
    p.px.resize(raw.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::copy_n(&raw[size_t(h - 1 - y) * row], row, &p.px[size_t(y) * row]);
    return p;
}

int PixelsApart(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return a.w * a.h + 1;
    int n = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            Rgb p = a.At(x, y), q = b.At(x, y);
            n += std::abs(p.r - q.r) > 1 || std::abs(p.g - q.g) > 1 || std::abs(p.b - q.b) > 1;
        }
    }
    return n;
}

// A frame with nothing but the camera's colour and the interface is drawn
// in the window itself; the window and a screenshot of it show the same
// picture as the multisampled way, which the second frame takes once.
TEST_F(Drawing, PlainFramesGoStraightToTheWindowAndLookTheSame) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false, 540, 960, 0));
    for (const char* name : {"Sun", "Ground", "Marker", "Ball", "Pillar", "Label", "Sparks"}) {
        engine.Find(name)->SetActive(false);
    }
    Camera* cam = Camera::main();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.2f, 0.5f, 0.3f, 1);
    struct Panel : EngineSystem {  // the interface: a panel and a line of text
        int Priority() const override { return RenderSystem::kPriority + 50; }
        void Draw() override {
            if (!GuiFrame::IsOpen()) return;
            // Asked for while the frame is drawn, after it chose its way.
            if (!shot.empty()) Engine::Get().GetSystem<RenderSystem>()->RequestScreenshot(shot, 1);
            shot.clear();
            ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(40, 40), IM_COL32(255, 0, 255, 255));
            ImGui::GetBackgroundDrawList()->AddText(GuiFrame::Font(40, true), 40, ImVec2(100, 400),
                                                    IM_COL32(255, 255, 255, 255), "Loading...");
        }
        std::string shot;
    };
    auto& panel = static_cast<Panel&>(engine.AddSystem(std::make_unique<Panel>()));
    RenderSystem& rs = *engine.GetSystem<RenderSystem>();

    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(rs.stats().straightToWindow);
    Picture first = WindowPicture(540, 960);
    ExpectNear(first.At(270, 700), {51, 128, 77}, 1, "camera colour in the window");
    ExpectNear(first.At(20, 20), {255, 0, 255}, 1, "panel in the window");
    EXPECT_GT(first.CountNear(100, 400, 340, 450, {255, 255, 255}, 60), 300) << "text in the window";

    engine.Frame(1 / 60.0f);
    EXPECT_FALSE(rs.stats().straightToWindow) << "the second frame prepares the multisampled way";
    Picture multisampled = Grab();
    EXPECT_EQ(PixelsApart(first, multisampled), 0);

    cam->backgroundColor = Color(0.6f, 0.2f, 0.2f, 1);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(rs.stats().straightToWindow);
    Picture window = WindowPicture(540, 960);
    ExpectNear(window.At(270, 700), {153, 51, 51}, 1, "new camera colour in the window");
    EXPECT_EQ(PixelsApart(Grab(), window), 0) << "screenshot of a frame drawn in the window";

    panel.shot = data.str() + "/plain.png";
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(rs.stats().straightToWindow);
    Picture saved;
    int n = 0;
    unsigned char* pixels = stbi_load((data.str() + "/plain.png").c_str(), &saved.w, &saved.h, &n, 4);
    ASSERT_TRUE(pixels);
    saved.px.assign(pixels, pixels + size_t(saved.w) * size_t(saved.h) * 4);
    stbi_image_free(pixels);
    EXPECT_EQ(PixelsApart(saved, window), 0) << "screenshot asked for during the frame";
    EXPECT_EQ(PixelsApart(WindowPicture(540, 960), window), 0) << "window after that screenshot";

    // Anything in the world to draw takes the multisampled way again.
    engine.Find("Marker")->SetActive(true);
    engine.Frame(1 / 60.0f);
    EXPECT_FALSE(rs.stats().straightToWindow);
    ExpectNear(Grab().AtScreen(cam->WorldToScreenPoint(engine.Find("Marker")->transform().position())),
               {0xe0, 0x30, 0x2a}, 2, "marker");
    cam->clearFlags = CameraClearFlags::Skybox;
    engine.Find("Marker")->SetActive(false);
    engine.Frame(1 / 60.0f);
    EXPECT_FALSE(rs.stats().straightToWindow) << "a sky is drawn";
}

TEST_F(Drawing, DefaultSkyIsAGradientWithTheSunByDayAndStarsByNight) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    RenderSettings::SetSkybox(nullptr);  // back to the built-in sky
    MaterialPtr sky = RenderSettings::skybox();
    ASSERT_EQ(sky->shader(), "Sky");
    // From behind the scene, look up towards the sun.
    Transform& cam = Camera::main()->transform();
    cam.SetPosition({0, 0.5f, -40});
    Vec3 towardsSun = -engine.Find("Sun")->transform().forward() * 100.0f;
    cam.LookAt(cam.position() + towardsSun);
    engine.Frame(1 / 60.0f);
    Picture day = Grab();
    Rgb sun = day.AtScreen(Camera::main()->WorldToScreenPoint(cam.position() + towardsSun));
    EXPECT_GT(sun.r + sun.g + sun.b, 3 * 230) << "the sun's disc";

    sky->SetFloat("_Blend", 1);
    cam.SetEulerAngles({-60, 0, 0});  // up into the night sky
    engine.Frame(1 / 60.0f);
    Picture night = Grab();
    Rgb top = night.At(270, 480);
    EXPECT_LT(top.r + top.g + top.b, 3 * 60) << "dark";
    int stars = night.CountNear(0, 0, night.w, night.h, {255, 255, 255}, 110);
    EXPECT_GT(stars, 10) << "stars";

    // By day, looking the same way: a blue gradient, lighter towards the horizon, no stars.
    sky->SetFloat("_Blend", 0);
    engine.Frame(1 / 60.0f);
    Picture up = Grab();
    Rgb high = up.At(270, 5), low = up.At(270, 954);
    EXPECT_GT(high.b, high.r + 40) << "blue";
    EXPECT_GT(low.r + low.g + low.b, high.r + high.g + high.b) << "lighter lower down";
    EXPECT_LT(up.CountNear(0, 0, up.w, up.h, {255, 255, 255}, 20), 5);
    sky->SetFloat("_Blend", 0);
}

TEST_F(Drawing, OffscreenDrawsTheSamePictureWithoutADisplay) {
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(Open(true));
    CheckScene(Grab());
}

TEST_F(Drawing, WindowedRunWithoutDisplayFailsWithAClearReason) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    DisplayOptions o;
    EXPECT_FALSE(Display::Open(o, error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST_F(Drawing, ScreenshotsAtScreenSizeAndLarger) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    ScopedLogCapture log;
    ScreenCapture::CaptureScreenshot("Zolvey_ScreenShot-540X960-0.png", 1);
    ScreenCapture::CaptureScreenshot("Zolvey_HIGH_ScreenShot-540X960-1.png", 2);
    engine.Frame(1 / 60.0f);
    for (auto [name, w, h] : {std::tuple{"Zolvey_ScreenShot-540X960-0.png", 540, 960},
                              std::tuple{"Zolvey_HIGH_ScreenShot-540X960-1.png", 1080, 1920}}) {
        std::string path = ScreenCapture::ResolvePath(name);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_TRUE(log->ContainsSubstring("Screenshot saved: " + path));
        int pw = 0, ph = 0, n = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &pw, &ph, &n, 4);
        ASSERT_TRUE(pixels) << path;
        EXPECT_EQ(pw, w);
        EXPECT_EQ(ph, h);
        Picture p;
        p.w = pw;
        p.h = ph;
        p.px.assign(pixels, pixels + size_t(pw) * size_t(ph) * 4);
        stbi_image_free(pixels);
        ExpectNear(p.At(pw / 2, 4), {0x4a, 0x90, 0xe2}, 2, name);
        Vec3 m = Camera::main()->WorldToViewportPoint(engine.Find("Marker")->transform().position());
        ExpectNear(p.At(int(m.x * float(pw)), ph - 1 - int(m.y * float(ph))), {0xe0, 0x30, 0x2a}, 2, name);
    }
}

TEST_F(Drawing, ResizedWindowDrawsAtItsNewSize) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    SDL_SetWindowSize(window, 400, 720);
    for (int i = 0; i < 5 && Screen::width() != 400; ++i) engine.Frame(1 / 60.0f);
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 720);
    engine.Frame(1 / 60.0f);
    Picture p = Grab();
    EXPECT_EQ(p.w, 400);
    EXPECT_EQ(p.h, 720);
    ExpectNear(p.At(200, 3), {0x4a, 0x90, 0xe2}, 2, "sky after the resize");
    Vec3 marker = Camera::main()->WorldToScreenPoint(engine.Find("Marker")->transform().position());
    ExpectNear(p.AtScreen(marker), {0xe0, 0x30, 0x2a}, 2, "marker after the resize");
}

TEST_F(Drawing, ImGuiFrameIsOpenDuringTheUiDrawWithFonts) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    EXPECT_FALSE(GuiFrame::IsOpen());
    // A system drawing after ours, as the UI does.
    struct Probe : EngineSystem {
        int Priority() const override { return RenderSystem::kPriority + 50; }
        void Draw() override {
            open = GuiFrame::IsOpen();
            if (!open) return;
            w = GuiFrame::DrawableWidth();
            ImFont* f = GuiFrame::Font(40, true);
            ok = f != nullptr;
            ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(40, 40), IM_COL32(255, 0, 255, 255));
            ImGui::GetForegroundDrawList()->AddText(f, 40, ImVec2(100, 400), IM_COL32(0, 0, 0, 255), "Record :120");
        }
        bool open = false, ok = false;
        int w = 0;
    };
    ASSERT_TRUE(Open(false));
    auto& probe = static_cast<Probe&>(engine.AddSystem(std::make_unique<Probe>()));
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(probe.open);
    EXPECT_TRUE(probe.ok);
    EXPECT_EQ(probe.w, 540);
    EXPECT_FALSE(GuiFrame::IsOpen());  // closed by the end of the frame
    EXPECT_NE(std::string(GuiFrame::FontFile()), "");
    Picture p = Grab();
    ExpectNear(p.At(20, 20), {255, 0, 255}, 1, "interface drawn over the scene");
    EXPECT_GT(p.CountNear(100, 400, 340, 450, {0, 0, 0}, 60), 300) << "text drawn";
}

TEST_F(Drawing, SdlEventsBecomeEngineInputAndPauseNotices) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    engine.CreateObject("Probe")->AddComponent<PauseProbe>();
    pauses.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 160;  // from the top
    e.button.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec3(100, 960 - 160, 0));
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_g;
    SDL_PushEvent(&key);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::G));

    // The first finger is the primary pointer; a second one and SDL's mouse
    // copies of touches are left out.
    SdlInputSource* source = engine.GetSystem<InputSystem>()->GetSource<SdlInputSource>();
    ASSERT_TRUE(source);
    std::vector<InputEvent> got;
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event f{};
        f.type = type;
        f.tfinger.fingerId = id;
        f.tfinger.x = x;
        f.tfinger.y = y;
        source->Translate(f, got);
    };
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    source->Translate(copy, got);
    finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 8, 0.2f, 0.2f);
    finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(got[0].position, Vec2(270, 720));
    EXPECT_EQ(got[1].type, InputEvent::Type::PointerMove);
    EXPECT_EQ(got[1].position, Vec2(270, 480));
    EXPECT_EQ(got[2].type, InputEvent::Type::PointerUp);

    // A mouse press is touch 0 too on a machine without a touch screen, and
    // a press of the pointer only where fingers make the touches.
    for (bool touchScreen : {false, true}) {
        source->SetTouchScreenProbe([touchScreen] { return touchScreen; });
        SDL_Event m{};
        m.type = SDL_MOUSEBUTTONDOWN;
        m.button.button = SDL_BUTTON_LEFT;
        m.button.x = 100;
        m.button.y = 500;
        m.button.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&m);
        engine.Frame(1 / 60.0f);
        SDL_Event drag{};
        drag.type = SDL_MOUSEMOTION;
        drag.motion.x = 160;
        drag.motion.y = 500;
        drag.motion.windowID = m.button.windowID;
        SDL_PushEvent(&drag);
        engine.Frame(1 / 60.0f);
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_EQ(Input::touchCount(), touchScreen ? 0 : 1) << "touch screen: " << touchScreen;
        if (!touchScreen) {
            EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
            EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(60, 0));
        }
        m.type = SDL_MOUSEBUTTONUP;
        m.button.x = 160;
        SDL_PushEvent(&m);
        engine.Frame(1 / 60.0f);
    }
    got.clear();
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].touch) << "a finger is always a touch";
    finger(SDL_FINGERUP, 9, 0.5f, 0.5f);

    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.windowID = SDL_GetWindowID(window);
    w.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&w);
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;  // still paused: one notice
    SDL_PushEvent(&w);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(Application::isPaused());
    w.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&w);
    w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&w);
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(pauses, (std::vector<std::string>{"pause", "resume"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(Application::quitRequestedFlag());
}

}  // namespace
}  // namespace zv
