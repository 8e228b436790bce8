// The decorative motion components on a headless engine: texture scroll,
// start angle and spin, sky and fog by camera height, billboards, pulse,
// rocking and drift, vertical spin.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_fog.h"
#include "scenery/billboard_sprite.h"
#include "scenery/motion_float_object.h"
#include "scenery/motion_image_rotate.h"
#include "scenery/motion_mesh_image_offset.h"
#include "scenery/motion_stretch.h"
#include "scenery/register_types.h"
#include "scenery/rotate_object.h"
#include "scenery/zolvey_rotate_vertical.h"
#include "scenery/zolvey_skybox_blender.h"

namespace zv::test {
namespace {

constexpr float kFrameTime = 1.0f / 60;

// One NaN or infinity among the four parts makes the sum non-finite, so a single test covers them
// all.
bool Finite(const Quat& q) { return std::isfinite(q.w + q.x + q.y + q.z); }

// The angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. Without this, two
    // equal rotations could come out 360 degrees apart.
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // Rounding can push the dot product just over 1, where acos gives NaN, hence the cap. The dot
    // product is the cosine of half the angle, so 0.7071 gives 45 degrees and, doubled, 90.
    return 2 * std::acos(std::min(1.0f, d)) * kRad2Deg;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own engine. The
// types are registered again each time, which RegisterSceneryTypes has to allow.
class Motion : public ::testing::Test {
protected:
    void SetUp() override { RegisterSceneryTypes(); }
    void Frames(int n) { engine.RunFrames(n, kFrameTime); }
    // Gives the object both the tag and a Camera component. A test that does not call this, or
    // load a scene with such an object, runs without a main camera.
    GameObject* MainCamera(const Vec3& at) {
        GameObject* cam = engine.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform().SetPosition(at);
        return cam;
    }
    Engine engine;
};

// Each direction gets its own object. The test runs frame by frame until the offset falls back
// towards 0, checks when that happened, then removes the component and looks at what is left on
// the material.
TEST_F(Motion, TextureOffsetWrapsAtOneEitherWayAndIsPutBackOnDestruction) {
    for (float speed : {0.5f, -0.5f}) {
        SCOPED_TRACE(speed);
        GameObject* go = engine.CreateObject("Banner");
        auto* mr = go->AddComponent<MeshRenderer>();
        auto* scroll = go->AddComponent<motionMeshImageOffset>();
        scroll->scrollSpeed = speed;
        Frames(1);
        ASSERT_EQ(scroll->meshRenderer.Get(), mr) << "the renderer on the same object, found at start";
        float furthest = 0;
        int wrappedAt = -1;
        // Frame 1 has already run, so counting starts at 2. The limit of 130 ends the loop if the
        // offset never wraps; wrappedAt is then still -1 and the check after the loop fails.
        for (int frame = 2; frame <= 130 && wrappedAt < 0; ++frame) {
            float before = scroll->offset;
            Frames(1);
            EXPECT_GT(scroll->offset, -1.0f);
            EXPECT_LT(scroll->offset, 1.0f);
            EXPECT_EQ(mr->material()->GetTextureOffset("_MainTex"), Vec2(scroll->offset, 0));
            // The offset moves away from 0 by about 0.0083 a frame, so its size can only shrink at
            // the wrap. Comparing sizes instead of values makes the same test work for both
            // directions.
            if (std::abs(scroll->offset) < std::abs(before)) wrappedAt = frame;
            // Records the value from before the frame, so the last one taken is the offset just
            // ahead of the wrap, about 119/120 = 0.992.
            furthest = std::max(furthest, std::abs(before));
        }
        // Half a width a second at 60 frames a second: the full width after
        // two seconds (120 frames, give or take the rounding of the sum).
        EXPECT_NEAR(wrappedAt, 120, 1);
        EXPECT_GT(furthest, 0.98f);
        EXPECT_EQ(scroll->offset, 0.0f) << "a wrap starts again at 0";
        // Thirty frames are half a second, so the offset should be 0.25 or -0.25. The tolerance of
        // 0.02 is a little over two frames of movement.
        Frames(30);
        EXPECT_NEAR(mr->material()->mainTextureOffset().x, speed * 0.5f, 0.02f);
        // Destroy is given a frame to take effect before the component is looked for. The material
        // outlives it, so the offset has to be put back as the component goes.
        engine.Destroy(scroll);
        Frames(1);
        EXPECT_FALSE(go->GetComponent<motionMeshImageOffset>());
        EXPECT_EQ(mr->material()->mainTextureOffset(), Vec2(0, 0));
        engine.DestroyImmediate(go);
    }
}

// Ten frames at the default speed give 10 / 60 * 0.5 = 0.083. Destroying the component afterwards
// also runs its clean-up with no material to restore.
TEST_F(Motion, TextureOffsetWithoutARendererCountsOnHarmlessly) {
    auto* scroll = engine.CreateObject("Bare")->AddComponent<motionMeshImageOffset>();
    Frames(10);
    EXPECT_NEAR(scroll->offset, 10 * kFrameTime * 0.5f, 1e-5f);
    engine.Destroy(scroll);
    Frames(1);
}

// Both spin types, which are the same behaviour under two names.
template <class T>
class StartAngle : public Motion {};
using SpinTypes = ::testing::Types<motionImageRotate, rotateObject>;
// Every TYPED_TEST below runs once for each type in SpinTypes. The fixture is a template, so the
// inherited members have to be reached through `this->`.
TYPED_TEST_SUITE(StartAngle, SpinTypes);

// The component writes the angle it used back to startAngle, and the checks rely on that: they
// first hold this value to the expected limits, then build the expected rotation from it. In the
// fixed cases both limits are equal, so the value must not change.
TYPED_TEST(StartAngle, NoneAtZeroAFixedOneOrADrawOneWithinTheInclusiveRange) {
    struct Case {
        bool random;
        float start, rangeStart, rangeEnd;
        Vec3 axis;
        float wantMin, wantMax;  // start angle about the axis, degrees
    };
    const Case cases[] = {
        {false, 0, 10, 20, {0, 0, 1}, 0, 0},  // not random: the range is not looked at
        {false, 35, 0, 0, {0, 1, 0}, 35, 35},     {true, 0, 10, 20, {1, 0, 0}, 10, 20},
        {true, 99, 15, 15, {0, 0, 1}, 15, 15},  // an empty range gives its one value
        {true, 0, -40, -30, {0, 1, 0}, -40, -30},
    };
    for (const Case& c : cases) {
        // Several seeds give the random cases several draws. The seed is part of the trace, so a
        // failing draw can be repeated.
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message()
                         << "start " << c.start << " range " << c.rangeStart << ".." << c.rangeEnd << " seed " << seed);
            Random::InitState(seed);
            GameObject* go = this->engine.CreateObject("Wheel");
            // The object starts tilted on all three axes, so the order of the two rotations
            // matters. From an unrotated start, turning about the object's own axis and about the
            // parent's axis would look the same.
            Quat before = EulerDegrees(Vec3(10, 20, 30));
            go->transform().SetLocalRotation(before);
            auto* spin = go->AddComponent<TypeParam>();
            spin->randomStartAngle = c.random;
            spin->startAngle = c.start;
            spin->rangeStart = c.rangeStart;
            spin->rangeEnd = c.rangeEnd;
            spin->direction = c.axis;
            this->Frames(1);  // start, then one frame's spin at speed 0
            // For a random case this also shows that the preset value is replaced: with a start of
            // 99 and the range 15..15, startAngle must end as 15.
            EXPECT_GE(spin->startAngle, c.wantMin);
            EXPECT_LE(spin->startAngle, c.wantMax);
            // Multiplying on the right turns about the object's own axis, on top of the rotation
            // it already had.
            Quat want = before * glm::angleAxis(spin->startAngle * kDeg2Rad, c.axis);
            EXPECT_LT(AngleBetween(go->transform().localRotation(), want), 0.01f);
            // Compared exactly, unlike the tolerance above: with a start angle of 0 the stored
            // rotation must stay bit for bit the same.
            if (c.start == 0 && !c.random) {
                EXPECT_EQ(go->transform().localRotation(), before) << "not turned at all";
            }
            this->engine.DestroyImmediate(go);
        }
    }
}

TYPED_TEST(StartAngle, SpinsBySpeedTimesFrameTimeAndAZeroAxisStaysStill) {
    GameObject* go = this->engine.CreateObject("Wheel");
    auto* spin = go->AddComponent<TypeParam>();
    spin->speed = 90;
    spin->direction = Vec3(0, 0, 2);  // any length: only the direction counts
    // This frame already turns the wheel by 90 / 60 = 1.5 degrees. The next 60 frames add 90
    // degrees, which is why the total checked below is 91.5.
    this->Frames(1);
    Quat first = go->transform().localRotation();
    this->Frames(60);
    EXPECT_NEAR(AngleBetween(go->transform().localRotation(), first), 90, 0.05f);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 90 + 90 * kFrameTime, 0.05f);

    // A zero vector has no direction, and normalising it would divide by zero and spread NaN into
    // the rotation. Neither the start angle of 30 nor the speed of 45 may have an effect here.
    GameObject* still = this->engine.CreateObject("Still");
    auto* zero = still->AddComponent<TypeParam>();
    zero->speed = 45;
    zero->startAngle = 30;
    this->Frames(30);  // direction (0, 0, 0)
    EXPECT_TRUE(Finite(still->transform().localRotation()));
    EXPECT_EQ(still->transform().localRotation(), Quat(1, 0, 0, 0));
}

// Scene JSON refers to components and their fields by these strings, so renaming one breaks scenes
// even though the C++ still builds.
TEST_F(Motion, RegisteredUnderTheirSceneNamesWithTheirFields) {
    for (const char* name : {"motionFloatObject", "motionImageRotate", "rotateObject", "motionMeshImageOffset",
                             "motionStretch", "BillboardSprite", "ZolveyRotateVertical", "ZolveySkyboxBlender",
                             "FPSDisplay", "takeScreenShot", "TestControl"}) {
        EXPECT_TRUE(Registry::Find(name)) << name;
    }
    RegisterSceneryTypes();  // a second call is harmless
    const TypeInfo* spin = Registry::Find("rotateObject");
    ASSERT_TRUE(spin);
    for (const char* field : {"randomStartAngle", "rangeStart", "rangeEnd", "startAngle", "speed", "direction"}) {
        EXPECT_TRUE(spin->FindField(field)) << field;
    }
}

// The camera is moved through a list of heights, and after one frame at each the sky, the fog
// object's material and the global fog colour must all show the same blend. The day and night
// materials are only inputs and must not be written to.
TEST_F(Motion, SkyAndFogBlendWithTheCameraHeight) {
    auto day = std::make_shared<Material>("Unlit");
    day->SetColor(Color(0.8f, 0.9f, 1.0f, 0.5f));
    day->SetFloat("_Density", 0.2f);
    auto night = std::make_shared<Material>("Unlit");
    night->SetColor(Color(0.0f, 0.1f, 0.2f, 0.9f));
    night->SetFloat("_Density", 0.6f);
    GameObject* cam = MainCamera(Vec3(0, 0, 0));
    GameObject* fog = engine.CreateObject("Fog");
    auto* fogRenderer = fog->AddComponent<MeshRenderer>();
    fogRenderer->SetSharedMaterial(day);
    fog->AddComponent<SceneFog>();  // the scene's fog takes the blended colour
    auto* blender = engine.CreateObject("Sky")->AddComponent<ZolveySkyboxBlender>();
    blender->fog = fog;
    blender->fog_day = day;
    blender->fog_night = night;
    blender->changeStartHeight = 60;
    blender->changeEndHeight = 180;
    // Kept from before the blender first runs, so the loop can tell that it changes this very sky
    // and does not put a copy in its place.
    MaterialPtr sky = RenderSettings::skybox();
    struct Case {
        float y, blend;
    };
    // Between 60 and 180 the blend grows evenly: height 90 gives (90 - 60) / 120 = 0.25, and with
    // it a density of 0.2 + 0.4 * 0.25 = 0.3. Heights outside the range stay at 0 or 1.
    for (Case c : {Case{-50, 0}, {0, 0}, {60, 0}, {90, 0.25f}, {120, 0.5f}, {180, 1}, {240, 1}, {1e6f, 1}}) {
        SCOPED_TRACE(c.y);
        cam->transform().SetPosition(Vec3(0, c.y, -20));
        Frames(1);
        EXPECT_EQ(blender->skybox, sky) << "the scene's own sky, shared";
        EXPECT_NEAR(sky->GetFloat("_Blend"), c.blend, 1e-6f);
        Material& own = *fogRenderer->material();
        // Were this the shared asset, the first blend would overwrite the day values and the next
        // frame would blend from the wrong start.
        EXPECT_NE(&own, day.get()) << "the fog object's own copy, not the asset";
        Color want = Color::Lerp(day->color(), night->color(), c.blend);
        EXPECT_NEAR(own.color().r, want.r, 1e-5f);
        EXPECT_NEAR(own.color().b, want.b, 1e-5f);
        EXPECT_NEAR(own.color().a, want.a, 1e-5f);
        EXPECT_NEAR(own.GetFloat("_Density"), 0.2f + 0.4f * c.blend, 1e-5f);
        // The global fog colour takes red, green and blue from the blend but is always opaque,
        // although the material's alpha runs from 0.5 to 0.9.
        EXPECT_EQ(RenderSettings::fogColor(), Color(own.color().r, own.color().g, own.color().b, 1));
    }
    EXPECT_EQ(day->color(), Color(0.8f, 0.9f, 1.0f, 0.5f)) << "the day look itself is untouched";
}

// With equal heights the plain formula divides by zero, and at exactly that height it is 0 / 0,
// which is NaN. The expected results are whole switches, so they are compared exactly. At the
// start height itself, equal heights still give 0 while reversed ones already give 1.
TEST_F(Motion, EqualOrReversedBlendHeightsSwitchWithoutNaN) {
    struct Case {
        float y, start, end, blend;
    };
    const Case cases[] = {
        {99, 100, 100, 0}, {100, 100, 100, 0}, {101, 100, 100, 1},  // equal: a switch at the height
        {50, 100, 20, 0},  {100, 100, 20, 1},  {150, 100, 20, 1},   // reversed: 1 from the start height
        {NAN, 0, 100, 0},
    };
    for (const Case& c : cases) {
        float b = ZolveySkyboxBlender::BlendAt(c.y, c.start, c.end);
        EXPECT_FALSE(std::isnan(b));
        EXPECT_EQ(b, c.blend) << c.y << " in " << c.start << ".." << c.end;
    }
    // Through the component too, with no fog object set.
    GameObject* cam = MainCamera(Vec3(0, 100, 0));
    auto* blender = engine.CreateObject("Sky")->AddComponent<ZolveySkyboxBlender>();
    blender->changeStartHeight = blender->changeEndHeight = 100;
    Frames(1);
    EXPECT_EQ(RenderSettings::skybox()->GetFloat("_Blend"), 0.0f);
    cam->transform().SetPosition(Vec3(0, 100.5f, 0));
    Frames(1);
    EXPECT_EQ(RenderSettings::skybox()->GetFloat("_Blend"), 1.0f);
}

// Covers both modes: one sprite copies the camera's direction, the other points at the camera's
// position. The decoy is turned and placed elsewhere, so a sprite still following it would fail
// the direction checks.
TEST_F(Motion, BillboardFacesTheMainCameraWhateverTheSceneSet) {
    // The scene points the sprite at a decoy; the main camera wins at start.
    nlohmann::json doc = nlohmann::json::parse(R"({"name": "Billboards", "objects": [
        {"name": "Decoy", "position": [50, 0, 0], "rotation": [0, 90, 0]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [3, 10, -20], "rotation": [20, -10, 0],
         "components": [{"type": "Camera"}]},
        {"name": "Align", "position": [0, 2, 5],
         "components": [{"type": "BillboardSprite", "MyCameraTransform": "Decoy"}]},
        {"name": "Look", "position": [-4, 0, 10],
         "components": [{"type": "BillboardSprite", "MyCameraTransform": "Decoy", "alignNotLook": false}]}]})");
    std::string error;
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "Billboards", doc, error)) << error;
    auto* align = engine.Find("Align")->GetComponent<BillboardSprite>();
    auto* look = engine.Find("Look")->GetComponent<BillboardSprite>();
    EXPECT_EQ(align->MyCameraTransform.Get(), engine.Find("Decoy")) << "as the scene set it, before start";
    GameObject* cam = engine.Find("Main Camera");
    // The second round checks the pose set at the end of the first, so it shows that the sprites
    // follow a moving camera and are not just turned once at start.
    for (int round = 0; round < 2; ++round) {
        Frames(1);
        for (BillboardSprite* b : {align, look}) {
            EXPECT_EQ(b->MyCameraTransform.Get(), cam);
            EXPECT_EQ(b->MyTransform, &b->transform());
        }
        Transform& ct = cam->transform();
        EXPECT_LT(glm::length(align->transform().forward() - ct.forward()), 1e-4f);
        EXPECT_LT(glm::length(align->transform().up() - ct.up()), 1e-3f) << "no roll against the camera";
        // The forward axis of the looking sprite points from the sprite to the camera, whereas the
        // aligned sprite shares the camera's own forward axis.
        Vec3 toCam = glm::normalize(ct.position() - look->transform().position());
        EXPECT_LT(glm::length(look->transform().forward() - toCam), 1e-4f);
        EXPECT_NEAR(look->transform().right().y, 0, 1e-4f) << "upright: the world up stays up";
        // The camera moves; the sprites follow in the same frame.
        ct.SetPositionAndRotation(Vec3(-30, 80, -5), EulerDegrees(Vec3(60, 45, 0)));
    }
    // Straight above the looking sprite: a turned but finite rotation.
    cam->transform().SetPosition(look->transform().position() + Vec3(0, 30, 0));
    // The direction to the camera is now parallel to the world up, so a right axis cannot be found
    // from the two: their cross product is zero. Which way the sprite is turned is left open; it
    // must just be finite and face up.
    Frames(1);
    EXPECT_TRUE(Finite(look->transform().rotation()));
    EXPECT_LT(glm::length(look->transform().forward() - Vec3(0, 1, 0)), 1e-4f);
}

TEST_F(Motion, BillboardWithoutAMainCameraStaysAsItIs) {
    GameObject* go = engine.CreateObject("Sprite");
    go->transform().SetRotation(EulerDegrees(Vec3(0, 30, 0)));
    auto* b = go->AddComponent<BillboardSprite>();
    // The field gets an object without the main camera tag, so the check can tell a cleared field
    // from one that was never set.
    b->MyCameraTransform = engine.CreateObject("NotACamera");
    Frames(2);
    EXPECT_FALSE(b->MyCameraTransform) << "no main camera: none, not the scene's value";
    EXPECT_NEAR(go->transform().eulerAngles().y, 30, 1e-3f);
}

// The scale is compared with the previous frame's, not with the start, so each change can be held
// to the limit for one step: 1 / 360 = 0.0028 for magnitude 1 and 0.0111 for magnitude 4.
TEST_F(Motion, StretchChangesXAndYByAtMostMagnitudeOver360PerStep) {
    for (float magnitude : {1.0f, 4.0f}) {
        SCOPED_TRACE(magnitude);
        GameObject* go = engine.CreateObject("Pulse");
        go->transform().SetLocalScale(Vec3(2, 3, 4));
        auto* pulse = go->AddComponent<motionStretch>();
        pulse->speed = 3;
        pulse->magnitude = magnitude;
        Vec3 last = go->transform().localScale();
        int grew = 0, shrank = 0, steps = 0;
        float largest = 0;
        // Five seconds at 60 frames a second: 250 steps of 0.02 s.
        for (int frame = 0; frame < 300; ++frame) {
            int64_t before = Time::frameCount();
            Frames(1);
            ASSERT_EQ(Time::frameCount(), before + 1);
            Vec3 s = go->transform().localScale();
            // The start scale differs in x and y (2 and 3), so equal differences show that the
            // pulse is added to the scale and does not multiply it.
            float dx = s.x - last.x, dy = s.y - last.y;
            EXPECT_NEAR(dx, dy, 1e-5f) << "x and y together";
            EXPECT_EQ(s.z, 4.0f) << "z stays";
            // A frame runs one step or none at 60 fps with 0.02 s steps.
            EXPECT_LE(std::abs(dx), magnitude / 360 + 1e-6f);
            largest = std::max(largest, std::abs(dx));
            if (dx > 0) ++grew;
            if (dx < 0) ++shrank;
            // Frames without a step leave the scale as it was and are not counted. A step with a
            // change of exactly 0 would be missed too, which the tolerance of 2 allows for.
            if (dx != 0) ++steps;
            last = s;
        }
        // The steps need not land exactly on a peak, hence the one per cent of slack.
        EXPECT_GT(largest, magnitude / 360 * 0.99f) << "the bound is reached at the sine's peaks";
        EXPECT_GT(grew, 50);
        EXPECT_GT(shrank, 50);
        EXPECT_NEAR(steps, 250, 2);
        engine.DestroyImmediate(go);
    }
}

// The component shows the values it used in each frame. The test checks them against the formulas
// and adds them up itself, then compares the sums with where the object ended.
TEST_F(Motion, FloatRocksAboutItsForwardAxisAndDriftsByFrameSteps) {
    GameObject* go = engine.CreateObject("Cloud");
    go->transform().SetPosition(Vec3(5, 100, 30));
    auto* cloud = go->AddComponent<motionFloatObject>();
    cloud->speed = 2;
    cloud->swing = 0.5f;
    cloud->angleShift = 0.25f;
    cloud->vertical = 0.01f;
    cloud->horizontal = 0.03f;
    Vec3 sum(5, 100, 30);
    float rock = 0;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        float t = Time::time();
        // At t = 0.5 this is 0.5 * cos(2 * 1.75) = -0.468 degrees for that frame, while the two
        // drift values are 0.0054 and 0.0162.
        EXPECT_FLOAT_EQ(cloud->angle, 0.5f * std::cos(2 * (0.25f + t + 1)));
        EXPECT_FLOAT_EQ(cloud->amplitude, 0.01f * std::cos(t * 2));
        EXPECT_FLOAT_EQ(cloud->oscillation, 0.03f * std::cos(t * 2));
        // The values are added whole, with no frame time in them, so the distance drifted depends
        // on the number of frames.
        sum += Vec3(cloud->oscillation, cloud->amplitude, 0);
        rock += cloud->angle;
    }
    Vec3 p = go->transform().position();
    EXPECT_NEAR(p.x, sum.x, 1e-3f);
    EXPECT_NEAR(p.y, sum.y, 1e-3f);
    EXPECT_EQ(p.z, 30.0f);
    Vec3 e = go->transform().localEulerAngles();
    // Euler angles may come back as 359.9 where -0.1 is meant. The remainder brings both sides
    // into -180..180 so that they can be compared.
    float z = std::remainder(e.z, 360.0f);
    EXPECT_NEAR(z, std::remainder(rock, 360.0f), 0.05f) << "only about local z";
    EXPECT_NEAR(std::remainder(e.x, 360.0f), 0, 1e-3f);
    EXPECT_NEAR(std::remainder(e.y, 360.0f), 0, 1e-3f);
}

TEST_F(Motion, VerticalSpinTurnsAboutTheWorldUpWhateverTheTilt) {
    GameObject* go = engine.CreateObject("Coin");
    Quat tilt = EulerDegrees(Vec3(90, 0, 0));  // a coin standing on its edge
    go->transform().SetRotation(tilt);
    go->AddComponent<ZolveyRotateVertical>()->degreePerSecond = 180;
    Frames(60);
    // Multiplying on the left turns about the world axis. The tilt has laid the coin's own up axis
    // flat, so a spin about that axis would end in a different rotation and fail.
    Quat want = glm::angleAxis(180 * kDeg2Rad, Vec3(0, 1, 0)) * tilt;
    EXPECT_LT(AngleBetween(go->transform().rotation(), want), 0.05f);
}

}  // namespace
}  // namespace zv::test
