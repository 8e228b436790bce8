/*
 * Checks scene loading, the drawing components and the state of the render system by their values,
 * without attaching a display, so no test here looks at a pixel. Scenes are built as JSON text,
 * loaded into the fixture's engine and read back through the components and the static accessors
 * such as the main camera, the sun and the render settings. Other tests create objects directly
 * and step the engine with Frame, since trails, timed debug lines and screenshots depend on frames
 * passing. Switching a component or object on or off is expected to show at once, before the next
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/base/application.h"
#include "engine/base/debug_draw.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/render/camera.h"
#include "engine/render/debug_lines.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_capture.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

namespace zv {
namespace {

// Wraps an objects array and an optional settings object in a scene document named "T". Both
// arguments are pasted in as raw JSON text, so each must be a complete value; a malformed literal
// makes parse throw, which fails the test before anything is loaded.
nlohmann::json Scene(const char* objects, const char* settings = "{}") {
    return nlohmann::json::parse(std::string(R"({"name": "T", "settings": )") + settings + R"(, "objects": )" +
                                 objects + "}");
}

// GoogleTest builds a new fixture for each test, so objects, systems and the error text start
// afresh every time. The engine is constructed before SetUp runs, so the assets folder and the
// screen size are set on an engine that already exists.
class RenderComponents : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        // The camera test's numbers follow from this size: its middle is (270, 480) and its top
        // edge is y = 960.
        Screen::SetSize(540, 960);
    }
    Engine engine;
    std::string error;
};

TEST_F(RenderComponents, SceneFileDeclaresEveryDrawingComponent) {
    auto doc = Scene(R"([
        {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -10],
         "components": [{"type": "Camera", "fieldOfView": 45, "clearFlags": "solidColor",
                         "backgroundColor": "#102030"}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 0.8}]},
        {"name": "Block", "components": [{"type": "MeshRenderer", "mesh": "box",
                                          "material": {"color": "#ff8800"}}]},
        {"name": "Runner", "components": [{"type": "TrailRenderer", "time": 0.5, "startWidth": 0.3}]},
        {"name": "Label", "components": [{"type": "TextMesh", "text": "25", "anchor": "lowerLeft",
                                          "characterSize": 0.4}]}
    ])",
                     R"({"render": {"ambient": "#204060", "fog": {"color": "#ffffff", "start": 10, "end": 50},
                        "sky": {"shader": "Sky", "floats": {"_Blend": 0.25}}}})");
    // Stops the test on failure, because the lookups below dereference what the load should have
    // created.
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "T", doc, error)) << error;

    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->gameObject().name, "Cam");
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    ASSERT_TRUE(Light::sun());
    EXPECT_FLOAT_EQ(Light::sun()->intensity, 0.8f);
    auto* block = engine.Find("Block")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(block && block->mesh && block->sharedMaterial());
    EXPECT_EQ(block->mesh->name, "box");
    // The green byte of #ff8800 is 0x88 = 136, so the channel reads 136 / 255, about 0.533:
    // colours are held as fractions of 255 with no gamma conversion.
    EXPECT_FLOAT_EQ(block->sharedMaterial()->color().g, 0x88 / 255.0f);
    EXPECT_FLOAT_EQ(engine.Find("Runner")->GetComponent<TrailRenderer>()->time, 0.5f);
    auto* label = engine.Find("Label")->GetComponent<TextMesh>();
    EXPECT_EQ(label->text, "25");
    EXPECT_EQ(label->anchor, TextMesh::Anchor::LowerLeft);

    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 50);
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight().b, 0x60 / 255.0f);
    EXPECT_FLOAT_EQ(RenderSettings::skybox()->GetFloat("_Blend"), 0.25f);
}

// Each scene has one fault, and the load must return false with an error that quotes it: the
// unknown asset's name in the first two cases, the offending key in the other three.
TEST_F(RenderComponents, BadFieldsAreRefusedWithTheFieldNamed) {
    struct Case {
        const char* objects;
        const char* mentions;
    } cases[] = {
        {R"([{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}])", "teapot"},
        {R"([{"name": "A", "components": [{"type": "MeshRenderer", "material": "NoSuchMaterial"}]}])",
         "NoSuchMaterial"},
        {R"([{"name": "A", "components": [{"type": "Camera", "clearFlags": "sky"}]}])", "clearFlags"},
        {R"([{"name": "A", "components": [{"type": "TextMesh", "anchor": "middle"}]}])", "anchor"},
        {R"([{"name": "A", "components": [{"type": "ParticleSystem", "main": {"lifetime": 3}}]}])", "lifetime"},
    };
    // The same error string serves every case. As each case looks for a different word, a message
    // left from the case before cannot satisfy the next.
    for (const Case& c : cases) {
        EXPECT_FALSE(engine.Scenes().LoadNowFromJson(engine, "T", Scene(c.objects), error)) << c.objects;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// Unlike a bad component field, a bad render setting does not refuse the scene: the load succeeds,
// the problem is logged and fog stays off. The later loads show that settings do not carry over,
// as a scene that says nothing about fog turns off what the previous one turned on.
TEST_F(RenderComponents, SceneLoadResetsRenderSettingsAndReportsBadOnes) {
    ScopedLogCapture log;
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(
        engine, "T", Scene("[]", R"({"render": {"fog": {"start": 50, "end": 10}}})"), error));
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_TRUE(log->ContainsSubstring("'end' must be beyond 'start'"));
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "T", Scene("[]", R"({"render": {"fog": true}})"), error));
    EXPECT_TRUE(RenderSettings::fog());
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "T", Scene("[]"), error));
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::skybox()->GetFloat("_Blend"), 0);
}

// "Other" has a working camera but no tag, so it must not be chosen even when no tagged camera is
// usable. Both a disabled component and an inactive object take a camera out of the choice.
TEST_F(RenderComponents, MainCameraIsTheFirstUsableTaggedCamera) {
    GameObject* other = engine.CreateObject("Other");
    other->AddComponent<Camera>();
    GameObject* first = engine.CreateObject("First");
    first->tag = "MainCamera";
    Camera* a = first->AddComponent<Camera>();
    GameObject* second = engine.CreateObject("Second");
    second->tag = "MainCamera";
    Camera* b = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    second->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again so that it is the main camera when destroyed. With "Second" still inactive,
    // the null that follows shows that a destroyed camera is no longer offered.
    a->SetEnabled(true);
    engine.DestroyImmediate(first);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderComponents, CameraMapsWorldToScreenAndBack) {
    GameObject* go = engine.CreateObject("Cam");
    Camera* cam = go->AddComponent<Camera>();
    go->transform().SetPosition({0, 0, -10});
    // Straight ahead lands in the middle of the screen, 10 units deep.
    Vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    // +x is to the right and +y up on the screen.
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 270);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 480);
    // The top edge of the view at 60 degrees.
    float top = 10 * std::tan(30 * kDeg2Rad);
    // At depth 10 the half-height of the view is 10 * tan(30°), about 5.77, so that point maps to
    // 480 + 480 = 960. The field of view is not set here, so this relies on the camera's default
    // being 60 degrees, measured vertically.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 0}).y, 960, 1e-2f);
    // The z of a screen point is the depth in front of the camera, 25 units here, and it must
    // survive the round trip along with x and y.
    Vec3 world = cam->ScreenToWorldPoint({100, 700, 25});
    Vec3 back = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, 100, 1e-2f);
    EXPECT_NEAR(back.y, 700, 1e-2f);
    EXPECT_NEAR(back.z, 25, 1e-3f);
    // Turning the camera 90 degrees to the right makes +x straight ahead.
    go->transform().SetEulerAngles({0, 90, 0});
    // Moved to the origin so that the expected depth of (5, 0, 0) is simply 5.
    go->transform().SetPosition({0, 0, 0});
    Vec3 ahead = cam->WorldToScreenPoint({5, 0, 0});
    EXPECT_NEAR(ahead.x, 270, 1e-3f);
    EXPECT_NEAR(ahead.z, 5, 1e-4f);
}

TEST_F(RenderComponents, TrailKeepsRecentPointsAndRestartsWhenShownAgain) {
    GameObject* go = engine.CreateObject("Runner");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 60; ++i) {
        // Each step of 0.2 exceeds the minimum distance of 0.1, so every frame may add a point,
        // and age alone limits the count: 0.5 s * 60 = 30, with a little slack for points right at
        // the limit.
        go->transform().SetPosition({float(i) * 0.2f, 0, 0});
        engine.Frame(1 / 60.0f);
    }
    // Half a second of frames at 60 per second, points 0.2 apart.
    EXPECT_GE(trail->positionCount(), 29);
    EXPECT_LE(trail->positionCount(), 32);
    EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).x, 59 * 0.2f, 1e-4f);
    trail->SetEnabled(false);
    // The jump happens while the trail is off. If old points were kept, the trail would stretch
    // from x = 11.8 to x = 100 when shown again.
    go->transform().SetPosition({100, 0, 0});
    engine.Frame(1 / 60.0f);
    trail->SetEnabled(true);
    // Enabling adds no point by itself; the first one comes with the next frame, at the new
    // position.
    EXPECT_EQ(trail->positionCount(), 0);
    engine.Frame(1 / 60.0f);
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_EQ(trail->GetPosition(0), Vec3(100, 0, 0));
}

TEST_F(RenderComponents, DebugLinesLastTheirDurationAndAnOwnersLineReplacesItsLast) {
    // Fetched first so that the render system and its store exist before any line is drawn.
    const DebugLines& store = engine.GetOrAddSystem<RenderSystem>().debugLines();
    engine.Frame(1 / 60.0f);
    DebugDraw::Line({0, 0, 0}, {1, 0, 0});            // this frame only
    DebugDraw::Line({0, 0, 0}, {0, 1, 0}, {}, 0.1f);  // a tenth of a second
    DebugDraw::Polyline({{0, 0, 0}}, {}, 10);         // one point is no line
    // The two lines drawn without an owner are both kept; only lines given the same owner replace
    // one another.
    EXPECT_EQ(store.Entries().size(), 2u);
    engine.Frame(1 / 60.0f);  // drawn, then the one-frame line goes
    EXPECT_EQ(store.Entries().size(), 1u);
    // With the frame above this makes seven frames, 7 / 60 = 0.117 s, just past the 0.1 s line's
    // duration.
    for (int i = 0; i < 6; ++i) engine.Frame(1 / 60.0f);
    EXPECT_EQ(store.Entries().size(), 0u);

    // Only the addresses of these two variables matter, as the identities of two owners.
    int owner = 0, other = 0;
    DebugDraw::Polyline({{0, 0, 0}, {1, 0, 0}}, {}, 5, 0.05f, &owner);
    DebugDraw::Polyline({{0, 0, 0}, {2, 0, 0}}, {}, 5, 0.05f, &other);
    DebugDraw::Polyline({{0, 0, 0}, {3, 0, 0}}, {}, 5, 0.05f, &owner);
    ASSERT_EQ(store.Entries().size(), 2u);
    // The owner's new line takes the place of its old one at index 0 rather than moving behind the
    // other owner's.
    EXPECT_EQ(store.Entries()[0].points.back(), Vec3(3, 0, 0));
    DebugDraw::Forget(&owner);
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.Entries()[0].owner, &other);
}

TEST_F(RenderComponents, ThePredictedPathReachesTheDrawingSystemWhileItsPredictorIsOn) {
    const DebugLines& store = engine.GetOrAddSystem<RenderSystem>().debugLines();
    GameObject* ball = engine.CreateObject("Ball");
    auto* tp = ball->AddComponent<TrajectoryPredictor>();
    tp->testCollisions = false;
    tp->iterationLimit = 10;
    tp->lineColor = {1, 0, 0, 1};
    tp->debugLineDuration = 1;
    for (int frame = 0; frame < 3; ++frame) {
        // This form takes the start, velocity, gravity and drag directly, so the ball needs no
        // Rigidbody.
        tp->Predict({0, 5, 0}, {float(frame), 0, 0}, {0, -10, 0}, 0);
        engine.Frame(1 / 60.0f);
    }
    // Three frames last only 0.05 s, far less than the 1 s duration, so a single entry means each
    // prediction replaced the one before rather than that older ones expired.
    ASSERT_EQ(store.Entries().size(), 1u) << "one path, the last";
    EXPECT_EQ(store.Entries()[0].points, tp->predictionPoints());
    EXPECT_EQ(store.Entries()[0].color, Color(1, 0, 0, 1));
    tp->Predict({0, 5, 0}, {1, 0, 0}, {0, -10, 0}, 0);
    // No frame runs before the check, so deactivating the object must itself remove the path.
    ball->SetActive(false);
    EXPECT_TRUE(store.Entries().empty()) << "a hidden predictor shows no path";
}

// The request is made before the frame, and the warning is expected once that frame has run with
// no display attached.
TEST_F(RenderComponents, ScreenshotWithoutDisplayWarnsAndWritesNothing) {
    ScopedLogCapture log;
    ScreenCapture::CaptureScreenshot("Zolvey_ScreenShot-540X960-0.png", 1);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(log->ContainsSubstring("not saved"));
    EXPECT_EQ(ScreenCapture::ResolvePath("a.png"), Paths::Data("screenshots") + "/a.png");
    // The leading "../" parts are dropped, so the result stays in the screenshots folder.
    EXPECT_EQ(ScreenCapture::ResolvePath("../../a.png"), Paths::Data("screenshots") + "/a.png");
}

}  // namespace
}  // namespace zv
