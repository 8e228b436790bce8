// Drawing in a real window under a private Xvfb: the sky, objects, text,
// shadows, trails, particles and debug lines where they stand.

#include "tests/render/drawing_fixture.h"

namespace zv::test {
namespace {

TEST_F(Drawing, WindowShowsSkyObjectsAndText) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    CheckScene(Grab());
    EXPECT_GT(engine.GetSystem<RenderSystem>()->stats().drawCalls, 4);

    // The sky material is shared: its "_Blend" turns day into night at once.
    RenderSettings::skybox()->SetFloat("_Blend", 1);
    // Grab reads the last frame drawn, so the new blend value needs a frame before it can be seen.
    engine.Frame(1 / 60.0f);
    ExpectNear(Grab().At(270, 5), {0x10, 0x18, 0x30}, 2, "night sky");
    RenderSettings::skybox()->SetFloat("_Blend", 0.5f);
    engine.Frame(1 / 60.0f);
    // Half way between the day and night colours, channel by channel: (74 + 16) / 2 = 45, (144 +
    // 24) / 2 = 84 and (226 + 48) / 2 = 137. This holds the blend to a straight mix of the stored
    // values.
    ExpectNear(Grab().At(270, 5), {(0x4a + 0x10) / 2, (0x90 + 0x18) / 2, (0xe2 + 0x30) / 2}, 2, "dusk");
    RenderSettings::skybox()->SetFloat("_Blend", 0);

    // A per-object material copy recolours one object only.
    auto* marker = engine.Find("Marker")->GetComponent<MeshRenderer>();
    marker->material()->SetColor({0, 1, 0, 1});
    engine.Frame(1 / 60.0f);
    // Neither the marker nor the camera moves from here on, so the same point serves the second
    // material check too.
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
    // Unlit materials show their colour as given, so the pixels can be compared without working
    // out any lighting.
    auto unlit = [](Color c) {
        auto m = std::make_shared<Material>("Unlit");
        m->SetColor(c);
        return m;
    };
    // Two squares side by side, each a sub-mesh, seen from both sides.
    std::string error;
    // Vertices count from 1. Face covers x from -1 to 0 and Body x from 0 to 1, sharing vertices 2
    // and 3. Each square is listed twice with opposite winding, so culling cannot hide it. Face is
    // named first and takes slot 0, Body slot 1.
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
    // The renderer sits on a child, as in a character with a separate model, so the lookup below
    // has to go through the children. The child is left at its parent's origin, so points given in
    // the root's space fall on the mesh.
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
    // The twin uses the same two materials and is not touched again; it shows whether recolouring
    // the hero leaks into them.
    GameObject* twin = makeModel("Twin", {1.2f, 5.5f, 0});
    // The body colour: copy the list, put the colour in slot 1, write it back.
    auto* body = hero->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(body);
    std::vector<MaterialPtr> list = body->sharedMaterials();
    // Puts another material in the slot of this copied list. Setting the colour on the material
    // already there would recolour the twin too, since both models point to it.
    list[1] = unlit({1, 0, 0, 1});
    body->SetSharedMaterials(list);

    // The camera's children: 0 a backdrop far behind the scene, 1 a panel
    // that waits switched off until the payout.
    Transform& cam = Camera::main()->transform();
    // The order of parenting matters: the backdrop becomes child 0 and the panel child 1, the
    // index used further down to switch the panel on.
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
    // An inactive object still has a position to project. The camera stays put, so the point is
    // used again once the panel is on. The backdrop's 0.1 and 0.4 come out as about 26 and 102,
    // which are 0x1a and 0x66.
    Vec3 panelAt = camera->WorldToScreenPoint(panel->transform().position());
    ExpectNear(p.AtScreen(panelAt), {0x1a, 0x1a, 0x66}, 3, "backdrop where the panel is off");

    // Finds the panel while it is switched off, so inactive children must be counted by GetChild.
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
    // The wide tolerance leaves room for pixels where the smoothed edge of a thin line mixes with
    // the sky. The point half a unit higher is held to 2, so the line cannot have spread that far.
    ExpectNear(p.AtScreen(mid), {255, 0, 255}, 40, "debug line");
    Vec3 off = cam->WorldToScreenPoint({0, 5.5f, 0});
    ExpectNear(p.AtScreen(off), {0x4a, 0x90, 0xe2}, 2, "sky beside the line");
    // The particles stand near their emitter in their start colour.
    Vec3 sparks = cam->WorldToScreenPoint(engine.Find("Sparks")->transform().position());
    int sx = int(sparks.x), sy = p.h - 1 - int(sparks.y);
    // Particles drift, so no single pixel can be relied on: more than 20 of the 6400 in the box
    // must have the start colour.
    EXPECT_GT(p.CountNear(sx - 40, sy - 40, sx + 40, sy + 40, {0xff, 0xe0, 0x66}, 12), 20) << "sparks";
}

// A slab over the ground casts its shadow where the sun's rays through it
// meet the ground, wherever the camera looks; with shadows off the ground
// there is as bright as beside it.
TEST_F(Drawing, ShadowsFallWhereTheSunSaysWhereverTheCameraLooks) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    // The views below go as far as 30 units from the middle, and both the shadow and the spot
    // beside it must still fall on the ground.
    engine.Find("Ground")->transform().SetLocalScale({12, 1, 12});
    GameObject* slab = engine.CreateObject("Slab");
    slab->transform().SetLocalScale({1.5f, 0.2f, 1.5f});
    auto* r = slab->AddComponent<MeshRenderer>();
    r->mesh = MeshLibrary::Get("box");
    r->SetSharedMaterial(std::make_shared<Material>("Unlit"));
    // The way the light travels, so y is negative with the sun above the ground. The division in
    // look depends on that.
    const Vec3 sun = engine.Find("Sun")->transform().forward();
    Transform& cam = Camera::main()->transform();
    const Vec3 camStart = cam.position();
    auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
    // Ground brightness in the slab's shadow and 2.5 m beside it.
    auto look = [&](const Vec3& slabAt) {
        slab->transform().SetPosition(slabAt);
        engine.Frame(1 / 60.0f);
        Picture p = Grab();
        // Follows the ray through the slab down to y = 0. With a sun direction of (0.6, -0.8, 0)
        // and the slab at height 2, the factor is 2 / 0.8 = 2.5 and the shadow lies 1.5 along x.
        const Vec3 shadow = slabAt + sun * (slabAt.y / -sun.y);
        Camera* c = Camera::main();
        // The slab is 1.5 wide, so it reaches 0.75 from its middle; a spot 2.5 to the side is
        // clear of a shadow of that size.
        return std::pair{brightness(p.AtScreen(c->WorldToScreenPoint(shadow))),
                         brightness(p.AtScreen(c->WorldToScreenPoint(shadow + Vec3(2.5f, 0, 0))))};
    };
    struct View {
        Vec3 camera, slab;
    };
    // The camera is an offset from where the scene put it, while the slab is a place in the world.
    // Together they move the shadowed area around, so a shadow map fixed at the origin would fail
    // the later views.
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
    // This must repeat the last view of the loop: with the slab and the camera unchanged the
    // shadow map can be used again. The draw count of the earlier frame was read before this call,
    // because look draws a new frame.
    auto [restShade, restLit] = look(views[3].slab);
    EXPECT_LT(engine.GetSystem<RenderSystem>()->stats().drawCalls, drawsAfterMove);
    EXPECT_LT(restShade, restLit * 0.85f) << "no shadow in a scene at rest";
    RenderSettings::SetShadows(false);
    cam.SetPosition(camStart);
    auto [shade, lit] = look(views[0].slab);
    EXPECT_NEAR(shade, lit, 12) << "a shadow with shadows off";
    // The setting is static, so it is put back for the tests that follow. The checks since it was
    // switched off are EXPECTs, so this line is reached even when one of them fails.
    RenderSettings::SetShadows(true);
}

// When a caster moves among still ones, only the texels of the shadow map
// that it covered or covers are drawn again: the picture is the one a whole
// new map gives (no shadow left where it was).
TEST_F(Drawing, AMovingCasterRedrawsOnlyItsPartOfTheShadowMap) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    engine.Find("Sparks")->SetActive(false);  // the same picture twice
    engine.Find("Ground")->transform().SetLocalScale({12, 1, 12});
    auto slab = [&](const char* name, const Vec3& at) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(at);
        go->transform().SetLocalScale({1.5f, 0.2f, 1.5f});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = MeshLibrary::Get("box");
        r->SetSharedMaterial(std::make_shared<Material>("Unlit"));
        return r;
    };
    MeshRenderer* still = slab("Still", {-2, 1.5f, 5});
    GameObject* moving = &slab("Moving", {1, 1.5f, 3})->gameObject();
    const RenderStats& stats = engine.GetSystem<RenderSystem>()->stats();
    engine.RunFrames(2);
    EXPECT_EQ(stats.shadowTexels, 0) << "a scene at rest draws none of its map again";
    // Taking a caster out draws the whole map again.
    still->castShadows = false;
    engine.Frame(1 / 60.0f);
    still->castShadows = true;
    engine.Frame(1 / 60.0f);
    const int whole = stats.shadowTexels;
    EXPECT_GT(whole, 0);
    const Vec3 start = moving->transform().position();
    for (int i = 1; i <= 6; ++i) {  // a step longer than the slab, each frame
        moving->transform().SetPosition(start + Vec3(0.2f, 0, 1.2f) * float(i));
        engine.Frame(1 / 60.0f);
        EXPECT_GT(stats.shadowTexels, 0) << "frame " << i;
        EXPECT_LT(stats.shadowTexels, whole / 4) << "frame " << i;
    }
    Picture moved = Grab();
    still->castShadows = false;
    engine.Frame(1 / 60.0f);
    still->castShadows = true;
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(stats.shadowTexels, whole);
    Picture fresh = Grab();
    ASSERT_EQ(moved.px.size(), fresh.px.size());
    EXPECT_EQ(moved.ChannelsApart(fresh, 2), 0) << "channels more than 2 apart from the picture a whole new map gives";
    // The slab's shadow is under it now, darker than the ground beside it.
    const Vec3 sun = engine.Find("Sun")->transform().forward();
    auto ground = [&](const Vec3& above) {
        Rgb c = moved.AtScreen(Camera::main()->WorldToScreenPoint(above + sun * (above.y / -sun.y)));
        return c.r + c.g + c.b;
    };
    const int beside = ground(moving->transform().position() + Vec3(0, 0, -2.5f));
    EXPECT_LT(ground(moving->transform().position()), beside * 0.85f) << "no shadow under the slab";
}

// Each surface is drawn by a shader variant with only what its material
// uses; the picture must be the one the full shaders give: textured and
// plain, glossy and matt, lit and unlit, in shadow and not.
TEST_F(Drawing, ShaderVariantsDrawWhatTheFullShadersDraw) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    engine.Find("Sparks")->SetActive(false);  // the same picture twice
    auto add = [&](const char* name, const char* mesh, const char* json, Vec3 at, bool receive) {
        AddMesh(name, mesh, json, at)->receiveShadows = receive;
    };
    add("Checked", "box", R"({"color": "#ffffff", "texture": "checker", "floats": {"_Glossiness": 0}})", {-1, 0.5f, 3},
        true);
    add("Striped", "quad", R"({"shader": "Unlit", "color": "#ffcc88", "texture": "stripes"})", {1.5f, 2.5f, 2}, false);
    add("Matt", "box", R"({"color": "#c04080", "floats": {"_Glossiness": 0}})", {1, 0.5f, 4}, false);
    engine.Frame(1 / 60.0f);
    Picture small = Grab();
    CheckScene(small);
    Picture full = GrabWithFullVariants();
    ASSERT_EQ(small.px.size(), full.px.size());
    int worst = 0;
    EXPECT_EQ(small.ChannelsApart(full, 2, &worst), 0) << "channels more than 2 apart, the worst by " << worst;
    // The checks show on the textured box: both dark and light squares.
    Camera* cam = Camera::main();
    Vec3 at = cam->WorldToScreenPoint({-1, 0.5f, 2.5f});
    int x = int(at.x), y = small.h - 1 - int(at.y);
    int light = small.CountNear(x - 15, y - 15, x + 15, y + 15, {230, 230, 230}, 60);
    EXPECT_GT(light, 30);
    EXPECT_LT(light, 30 * 30 - 30);
}

// Surfaces the fog cannot change (wholly nearer than its start, or unlit in
// its own colour) are drawn without it: the picture is the one fog on every
// surface gives, and the fog still shows on far ones.
TEST_F(Drawing, FogIsLeftOutOnlyWhereItChangesNothing) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    engine.Find("Sparks")->SetActive(false);  // the same picture twice
    const Color haze(0xc0 / 255.0f, 0xd0 / 255.0f, 0xe0 / 255.0f, 1);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(haze);
    RenderSettings::SetFogStartDistance(9);
    RenderSettings::SetFogEndDistance(40);
    auto add = [&](const char* mesh, const char* json, Vec3 at, float size) {
        AddMesh("Added", mesh, json, at)->transform().SetLocalScale(Vec3(size));
    };
    add("box", R"({"color": "#ff8800"})", {1.5f, 1.5f, -4}, 1);                // nearer than the start
    add("box", R"({"shader": "Unlit", "color": "#ff0000"})", {-4, 3, 22}, 3);  // far, unlit
    add("quad", R"({"shader": "Unlit", "color": "#c0d0e080", "transparent": true})", {4, 3, 20}, 4);  // haze-coloured
    engine.Frame(1 / 60.0f);
    Picture small = Grab();
    Picture full = GrabWithFullVariants();
    RenderSettings::SetFog(false);
    ASSERT_EQ(small.px.size(), full.px.size());
    int worst = 0;
    EXPECT_EQ(small.ChannelsApart(full, 2, &worst), 0) << "channels more than 2 apart, the worst by " << worst;
    // The far red box is mostly haze; the near orange one is untouched by it.
    Camera* cam = Camera::main();
    Rgb far = small.AtScreen(cam->WorldToScreenPoint({-4, 3, 22}));
    EXPECT_GT(far.b, 150) << "no fog on the far box";
    Rgb near = small.AtScreen(cam->WorldToScreenPoint({1.5f, 1.5f, -4.5f}));
    EXPECT_GT(near.r, 150);
    EXPECT_LT(near.b, 60) << "fog on the near box";
}

// A surface that comes into the fog, or out of it, in play is drawn with a
// shader built when its scene loaded: building one mid-play is a stall
// (a browser waits for the compile).
TEST_F(Drawing, NoShaderIsBuiltInPlayAfterTheSceneLoads) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));  // drawn without fog so far
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(6);
    RenderSettings::SetFogEndDistance(40);
    Transform& eye = Camera::main()->transform();
    const Vec3 home = eye.position();
    for (float back : {0.0f, 30.0f, 80.0f, 0.0f}) {
        eye.SetPosition(home - eye.forward() * back);
        engine.Frame(1 / 60.0f);
        EXPECT_EQ(engine.GetSystem<RenderSystem>()->stats().shadersBuilt, 0) << "camera " << back << " back";
    }
    RenderSettings::SetFog(false);
}

TEST_F(Drawing, TrailFollowsAMovingObject) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    GameObject* streak = engine.CreateObject("Streak");
    auto* trail = streak->AddComponent<TrailRenderer>();
    // Far longer than the 21 frames below, about 0.35 seconds, so no part of the trail has faded
    // by the time the picture is taken.
    trail->time = 5;
    trail->startWidth = trail->endWidth = 0.3f;
    trail->startColor = trail->endColor = Color(0, 1, 0, 1);
    // Moves from x = -2 to x = 0 in steps of 0.1. The point at -1 is then behind the object, and
    // the one at 1.5 is sky it has not reached.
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
    // A frame runs while the trail is hidden, so this is a real gap and not two switches within
    // one frame. The object stays at x = 0 meanwhile, so nothing new can be drawn at -1.
    engine.Frame(1 / 60.0f);
    trail->SetEnabled(true);
    engine.Frame(1 / 60.0f);
    ExpectNear(Grab().AtScreen(cam->WorldToScreenPoint({-1, 6, 0})), {0x4a, 0x90, 0xe2}, 2, "trail cleared");
}

TEST_F(Drawing, ScreenSpaceParticlesAreDrawnOverTheInterface) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    GameObject* coins = engine.CreateObject("Coins");
    // Switched off while the particle system is added and set up, so that it first wakes with
    // these values and not with the defaults.
    coins->SetActive(false);
    auto* ps = coins->AddComponent<ParticleSystem>();
    ps->main.screenSpace = true;
    ps->main.playOnAwake = false;
    // With no speed and no emission shape, the one particle from Emit stays exactly where the
    // object stands, so single pixels can be checked.
    ps->main.startSpeed = 0;
    ps->main.startSize = 40;  // pixels
    ps->main.startLifetime = 10;
    ps->main.startColor = Color(1, 0.85f, 0.1f, 1);
    ps->shape.enabled = false;
    coins->SetActive(true);
    coins->transform().SetPosition({100, 860, 0});  // pixels, y up
    ps->Emit(1);
    // Draws after the render system because of its higher priority, and fills the corner the coin
    // is in. Only a coin drawn later still can show over it.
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
    // Height 860 from the bottom is row 99 from the top in a picture of 960 rows. The coin is 40
    // pixels across, so (150, 150) is well outside it and must show the panel.
    ExpectNear(p.At(100, 959 - 860), {255, int(0.85f * 255), int(0.1f * 255)}, 3, "coin over the panel");
    ExpectNear(p.At(150, 150), {20, 20, 20}, 1, "panel");
}

// What the window itself shows after the frame's swap.

}  // namespace
}  // namespace zv::test
