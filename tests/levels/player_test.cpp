// The character: the first press releases it, only a moved first touch turns
// it (by the drag, the same at any frame rate), nothing after the
// finish line; the final spin; the camera's follow and swing; the colours.

#include "levels/player.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "level_fixture.h"
#include "levels/camera_follow.h"

namespace zv::test {
namespace {

using Character = LevelFixture;

float Z(const Player* p) {
    float z = p->transform().eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST_F(Character, APressReleasesTheBodyButTurnsNothingUntilTheTouchMoves) {
    Load();
    EXPECT_TRUE(body->isKinematic());
    Frames(5);
    EXPECT_TRUE(body->isKinematic());
    Push(InputEvent::Type::PointerDown, Vec2(270, 480));
    Frames(1);
    EXPECT_FALSE(body->isKinematic());
    Frames(5);  // held still: no turn
    EXPECT_NEAR(Z(player), 0, 1e-3);
    EXPECT_LT(body->velocity().y, 0);  // falling
}

TEST_F(Character, ADragTurnsByTheGainTimesTheSquaredSixtiethOfASecond) {
    Load();
    Push(InputEvent::Type::PointerDown, Vec2(270, 480));
    Frames(1);
    Push(InputEvent::Type::PointerMove, Vec2(300, 480));
    Frames(1);
    const float expected = 30 * 1500 * (1 / 60.0f) / 18 * 0.017453292f * 1500 * (1 / 60.0f);
    EXPECT_NEAR(Z(player), expected, 1e-3);
    EXPECT_NEAR(expected, 18.18f, 0.01f);
    for (auto [dx, speed] : {std::pair{0.0f, 1500.0f}, std::pair{30.0f, 0.0f}}) {
        EXPECT_EQ(Player::SteerDegrees(dx, speed), 0) << dx << " " << speed;
    }
    // Back the other way.
    Push(InputEvent::Type::PointerMove, Vec2(270, 480));
    Frames(1);
    EXPECT_NEAR(Z(player), 0, 1e-2);
}

TEST_F(Character, TheSameDragTurnsTheSameAtAnyFrameRate) {
    // A finger that moves 60 pixels over half a second, at 30, 60 and 144
    // frames a second: the turn is the same.
    float turned[3];
    const float rates[3] = {30, 60, 144};
    for (int r = 0; r < 3; ++r) {
        Load();
        Push(InputEvent::Type::PointerDown, Vec2(270, 480));
        Frames(1);
        body->SetUseGravity(false);
        const int frames = int(rates[r] / 2);
        for (int i = 1; i <= frames; ++i) {
            Push(InputEvent::Type::PointerMove, Vec2(270 + 60.0f * float(i) / float(frames), 480));
            engine->Frame(1 / rates[r]);
        }
        turned[r] = Z(player);
    }
    EXPECT_NEAR(turned[1], 60 * Player::SteerDegrees(1, 1500), 0.05f);
    EXPECT_NEAR(turned[0], turned[1], 0.05f);
    EXPECT_NEAR(turned[2], turned[1], 0.05f);
}

TEST_F(Character, AfterTheFinishLinePressesNeitherReleaseNorTurn) {
    Load();
    player->isFinishLineTouch = true;
    Push(InputEvent::Type::PointerDown, Vec2(270, 480));
    Frames(1);
    Push(InputEvent::Type::PointerMove, Vec2(400, 480));
    Frames(1);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_NEAR(Z(player), 0, 1e-3);
}

TEST_F(Character, FinalSpinIsFiveBackwardTurnsAfterASecond) {
    Load();
    player->FinalRotation();
    Frames(30);  // half the delay: nothing yet
    EXPECT_NEAR(Z(player), 0, 1e-3);
    Frames(39);  // 0.15 s into the first half-second turn: clockwise, -108
    EXPECT_NEAR(Z(player), -108, 8);
    Frames(51);  // two whole turns
    EXPECT_NEAR(std::fabs(Z(player)), 0, 3);
    EXPECT_EQ(TweenSystem::Get().ActiveCount(player->gameObject()), 1);
    Frames(100);  // past five turns
    EXPECT_EQ(TweenSystem::Get().ActiveCount(player->gameObject()), 0);
    EXPECT_NEAR(std::fabs(Z(player)), 0, 1);
    // Each call starts one more spin on top.
    player->FinalRotation();
    player->FinalRotation();
    EXPECT_EQ(TweenSystem::Get().ActiveCount(player->gameObject()), 2);
}

TEST_F(Character, TheSpaceKeyStartsTheSpin) {
    Load();
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = KeyCode::Space;
    engine->GetSystem<InputSystem>()->Push(e);
    Frames(1);
    EXPECT_EQ(TweenSystem::Get().ActiveCount(player->gameObject()), 1);
}

TEST_F(Character, CameraEasesAfterTheCharacterInXAndYOnly) {
    Load();
    EXPECT_FLOAT_EQ(follow->offcet_X, 2);
    EXPECT_FLOAT_EQ(follow->offcet_Y, 1);
    player->transform().SetPosition(Vec3(10, -4, 0));
    Transform& cam = follow->transform();
    cam.SetPosition(Vec3(2, 1, -13));
    // One physics step of 0.02 s at speed 6 covers 12% of the way.
    follow->FixedUpdate();
    EXPECT_NEAR(cam.position().x, 2 + (12 - 2) * 0.12f, 1e-4);
    EXPECT_NEAR(cam.position().y, 1 + (-3 - 1) * 0.12f, 1e-4);
    EXPECT_FLOAT_EQ(cam.position().z, -13);
    follow->speed = 100;  // speed x step >= 1: it snaps
    Frames(2);
    EXPECT_NEAR(cam.position().x, 12, 1e-3);
    EXPECT_NEAR(cam.position().y, -3, 1e-3);
    EXPECT_FLOAT_EQ(cam.position().z, -13);
}

TEST_F(Character, CameraSwingOffsetsAndTurnsToLookDownTheRunway) {
    Load();
    follow->speed = 100;
    follow->RotateCamera();
    EXPECT_FLOAT_EQ(follow->extraOffecet_X, -20);
    EXPECT_FLOAT_EQ(follow->extraOffecet_Y, 10);
    Frames(90);  // halfway: under way, eased
    const float halfway = follow->transform().eulerAngles().y;
    EXPECT_GT(halfway, 40);
    EXPECT_LT(halfway, 80);
    Frames(100);
    const Vec3 e = follow->transform().eulerAngles();
    EXPECT_NEAR(e.y, 80, 0.5f);
    EXPECT_NEAR(follow->transform().position().x, 2 - 20, 1e-2);
    EXPECT_NEAR(follow->transform().position().y, 1 + 10, 1e-2);
}

// Every frame of a throw, the character is on the screen, below the HUD: thrown by a pad
// (faster than the camera eases), and launched at the finish while the
// camera swings round.
TEST_F(Character, TheCharacterStaysInViewThroughAThrowAndTheFinishSwing) {
    struct Case {
        const char* what;
        Vec3 velocity;
        bool swing;
    };
    for (const Case& c : {Case{"pad", Vec3(26, 36, 0), false}, Case{"finish launch", Vec3(20, 43, 0), true},
                          Case{"flat finish launch", Vec3(40, 20, 0), true}}) {
        Load([](nlohmann::json& doc) {
            for (auto& o : doc["objects"])
                if (o["name"] == "Main Camera") {  // the levels' own camera: close, 75 degrees high
                    o["position"] = {2, -1.5, -10.5};
                    o["components"].push_back({{"type", "Camera"}, {"fieldOfView", 75}});
                }
        });
        body->SetIsKinematic(false);
        body->SetVelocity(c.velocity);
        if (c.swing) follow->RotateCamera();
        Camera* view = follow->GetComponent<Camera>();
        ASSERT_NE(view, nullptr);
        // How far the character got outside the screen below the HUD's
        // header (the top 15%), in screen fractions.
        float worst = 0;
        for (int i = 0; i < 60 * 3; ++i) {
            Frames(1);
            const Vec3 v = view->WorldToViewportPoint(player->transform().position());
            ASSERT_GT(v.z, 0) << c.what << " frame " << i;
            worst = std::max({worst, -v.x, v.x - 1, -v.y, v.y - 0.85f});
        }
        EXPECT_LE(worst, 0) << c.what;
    }
}

TEST_F(Character, OneColourPerLevelOnTheBodySlotOneAndTheSplashes) {
    Load();
    ASSERT_GE(player->randomMaterial, 0);
    ASSERT_LT(player->randomMaterial, 3);
    const MaterialPtr colour = player->playerColors[size_t(player->randomMaterial)];
    auto* skin = engine->Find("Player/Rig/Skin/Body")->GetComponent<SkinnedMeshRenderer>();
    const auto slots = skin->sharedMaterials();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[1], colour);
    EXPECT_EQ(slots[0]->color(), Color(1, 1, 1, 1));  // the face keeps its own
    EXPECT_EQ(player->splash1->sharedMaterial(), colour);
    EXPECT_EQ(player->splash2->sharedMaterial(), colour);
}

}  // namespace
}  // namespace zv::test
