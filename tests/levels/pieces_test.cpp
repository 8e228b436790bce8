// The level pieces' handlers by the tag of the character's part that struck
// them, in a real physics world: crafted first contacts for the table of
// parts x pieces, and real falls for the capsule, the coin and the bonus cube.

#include <cmath>
#include <set>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween_system.h"
#include "level_fixture.h"
#include "levels/boost.h"
#include "levels/border.h"
#include "levels/camera_follow.h"
#include "levels/capsuls.h"
#include "levels/coin.h"
#include "levels/coins_earn_cubes.h"
#include "levels/cube_moveable.h"
#include "levels/finish_lines.h"
#include "levels/ingamemanager.h"
#include "levels/particle_control_script.h"
#include "levels/player.h"
#include "levels/soundmanager.h"

namespace zv::test {
namespace {

using nlohmann::json;

// Describes one level piece in scene-file form, with a box 2 wide and 1 high. The piece's own
// behaviour must stay the last component, because the table test below picks it with
// Components().back(). The body is optional, for pieces that start out held in place.
json Piece(const std::string& name, const std::string& type, Vec3 at, float zAngle = 0, bool kinematicBody = false) {
    json comps = json::array();
    if (kinematicBody)
        comps.push_back({{"type", "Rigidbody"}, {"isKinematic", true}, {"constraints", "FreezePositionZ"}});
    comps.push_back({{"type", "BoxCollider"}, {"size", {2, 1, 2}}});
    comps.push_back({{"type", type}});
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"rotation", {0, 0, zAngle}}, {"components", comps}};
}

class Pieces : public LevelFixture {
protected:
    // Loads the level with the pieces, frees the character and tilts it.
    void Setup(std::vector<json> pieces, float tilt = 30) {
        // Capturing by reference is fine because Load calls the edit before it returns.
        Load([&](json& doc) {
            for (auto& p : pieces) AddObject(doc, p);
        });
        body->SetIsKinematic(false);
        // Without gravity the velocity changes only through what a handler sets, so it can be
        // compared exactly. The body must also stop being kinematic before a test gives it a
        // velocity.
        body->SetUseGravity(false);
        player->transform().SetEulerAngles(Vec3(0, 0, tilt));
        Frames(1);
    }
    // Looks the part up by object name, which matches its initial tag. It therefore still finds an
    // end after the finish line has changed that end's tag to "Player".
    Collider* Part(const std::string& tag) { return engine->Find("Player/" + tag)->GetComponent<Collider>(); }
    // A first contact of the part with the piece, as the physics world reports it.
    Collision Hit(Component& piece, const std::string& tag) {
        Collision c;
        c.collider = Part(tag);
        c.rigidbody = body;
        c.gameObject = &c.collider->gameObject();
        c.transform = &c.collider->transform();
        ContactPoint p;
        p.point = c.collider->transform().position();
        p.thisCollider = piece.GetComponent<Collider>();
        p.otherCollider = c.collider;
        c.contacts.push_back(p);
        return c;
    }
    // At the default tilt of 30 degrees this is about (-0.5, 0.87, 0), so a bounce along it cannot
    // be mistaken for one straight up.
    Vec3 Up() const { return player->transform().up(); }
    // Compares x and y only; z is left unchecked.
    static void ExpectVec(const Vec3& got, const Vec3& want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 1e-3) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    }
};

TEST_F(Pieces, EndsBounceAlongTheCharacterAxisAndTheMiddleOnlyTouchesABorder) {
    // One row per piece type: the speed each end must get, and whether the middle plays the
    // contact animation. A negative speed means away from the up axis, so Bump2 on a Border gives
    // -13 times the up axis, about (6.5, -11.3) at this tilt.
    struct Row {
        std::string type;
        float bump1, bump2;  // speed along the up axis; NAN: no bounce
        bool centreContact;
    };
    for (const Row& row :
         {Row{"Capsuls", 10, -10, false}, Row{"Cube_Moveable", 10, -10, false}, Row{"Border", 13, -13, true}}) {
        for (const std::string tag : {"Bump1", "Bump2", "BumpCenter"}) {
            // The level is loaded anew for every pair of piece and part, so no animation, velocity
            // or shrunken piece carries over. Only the capsule gets a kinematic body, as its
            // release is checked below.
            Setup({Piece("Piece", row.type, Vec3(0, -3, 0), 15, row.type == "Capsuls")});
            Component* piece = engine->Find("Piece")->GetComponent<Collider>();
            // A velocity no bounce would produce, so the middle part's check shows that the
            // handler left it alone.
            const Vec3 before(1, 2, 0);
            body->SetVelocity(before);
            Random::InitState(3);
            // The behaviour is the last component Piece() added. Calling it through the base type
            // lets one line serve all three piece classes.
            auto* behaviour = static_cast<Component*>(engine->Find("Piece")->Components().back().get());
            behaviour->OnCollisionEnter(Hit(*piece, tag));
            const std::string what = row.type + " struck by " + tag;
            const std::string state = player->anim->currentState();
            if (tag == "BumpCenter") {
                ExpectVec(body->velocity(), before, what);
                EXPECT_EQ(state, row.centreContact ? "Contact" : "Idle") << what;
                continue;
            }
            ExpectVec(body->velocity(), Up() * (tag == "Bump1" ? row.bump1 : row.bump2), what);
            EXPECT_EQ(state, "Bump") << what;
            if (row.type == "Capsuls") {
                // A struck capsule is handed over to physics, so it can drop.
                EXPECT_FALSE(engine->Find("Piece")->GetComponent<Rigidbody>()->isKinematic()) << what;
            }
            if (row.type == "Cube_Moveable") {
                Frames(8);  // 0.13 s: shrunk to nothing, still there
                ASSERT_NE(engine->Find("Piece"), nullptr);
                EXPECT_NEAR(engine->Find("Piece")->transform().localScale().x, 0, 1e-4) << what;
            }
            if (row.type == "Border") {
                // Each end has its own splash on the character, and the struck end's must be the
                // one playing.
                ParticleSystem* splash = tag == "Bump1" ? player->splash1.Get() : player->splash2.Get();
                EXPECT_TRUE(splash->isPlaying()) << what;
                EXPECT_NE(engine->Find("TestSplash"), nullptr) << what;
            }
        }
    }
}

TEST_F(Pieces, ContactSplashLiesAlongTheStruckPieceAndGoesAfterTenSeconds) {
    Setup({Piece("Wall", "Border", Vec3(0, -3, 0), 25)});
    auto* border = engine->Find("Wall")->GetComponent<Border>();
    border->OnCollisionEnter(Hit(*border, "Bump1"));
    GameObject* splash = engine->Find("TestSplash");
    ASSERT_NE(splash, nullptr);
    EXPECT_NEAR(Distance(splash->transform().position(), Part("Bump1")->transform().position()), 0, 1e-4);
    Frames(10);
    // The piece's tilt about z, 25 degrees, reappears as the y angle of the splash's child in its
    // local space.
    EXPECT_NEAR(splash->transform().GetChild(0)->localEulerAngles().y, 25, 0.1f);
    // Its rings took the character's colour.
    auto* ring = engine->Find("TestSplash/Rings/Ring0")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ring->sharedMaterial()->color(), player->playerColors[size_t(player->randomMaterial)]->color());
    // Together with the 10 frames above this makes 610 frames, about 10.2 seconds, just past the
    // splash's lifetime.
    Frames(600);
    EXPECT_EQ(engine->Find("TestSplash"), nullptr);
}

TEST_F(Pieces, AStruckCapsuleFallsAndATriggerVolumeLetsItThrough) {
    Load([](json& doc) {
        AddObject(doc, {{"name", "Capsule"},
                        {"position", {0, -3, 0}},
                        {"components",
                         {{{"type", "Rigidbody"}, {"isKinematic", true}, {"constraints", "FreezePositionZ"}},
                          {{"type", "CapsuleCollider"}, {"radius", 0.45}, {"height", 2.6}, {"direction", 0}},
                          {{"type", "Capsuls"}}}}});
        // The ground's top is at -7.5 and the trigger volume added next spans -6.75 to -6.25, so
        // the falling capsule meets the volume first. It must already be a trigger when it reaches
        // the ground, or it would stop there.
        AddObject(doc, {{"name", "Ground"},
                        {"position", {0, -8, 0}},
                        {"components", {{{"type", "BoxCollider"}, {"size", {20, 1, 4}}}}}});
        AddObject(doc, {{"name", "Pass"},
                        {"tag", "Trigger"},
                        {"position", {0, -6.5, 0}},
                        {"components", {{{"type", "BoxCollider"}, {"size", {20, 0.5, 4}}, {"isTrigger", true}}}}});
    });
    // A real fall onto the capsule, bottom end first.
    Push(InputEvent::Type::PointerDown, Vec2(270, 480));
    Frames(1);
    Push(InputEvent::Type::PointerUp, Vec2(270, 480));
    float bounced = 0;
    // Stops at the first upward speed above 5, or after a second if no bounce comes. The character
    // is upright, so a bounce of 10 along its axis is almost wholly in y; the tolerance of 1
    // leaves room for physics steps in the same frame.
    for (int i = 0; i < 60 && bounced == 0; ++i) {
        Frames(1);
        if (body->velocity().y > 5) bounced = body->velocity().y;
    }
    EXPECT_NEAR(bounced, 10, 1.0f);
    auto* capsule = engine->Find("Capsule");
    EXPECT_FALSE(capsule->GetComponent<Rigidbody>()->isKinematic());
    // In 1.5 seconds the capsule must be below -9, which is under the ground's lower face at -8.5
    // and so proves that it passed through.
    Frames(90);
    EXPECT_TRUE(capsule->GetComponent<Collider>()->isTrigger());
    EXPECT_LT(capsule->transform().position().y, -9);  // through the ground
}

TEST_F(Pieces, ACoinCountsEveryColliderThatEntersUntilItGoes) {
    Load([](json& doc) {
        AddObject(doc, {{"name", "LevelCoin"},
                        {"position", {0, -4, 0}},
                        {"components",
                         {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.6}}, {{"type", "Coin"}}}}});
    });
    // Set after Load on purpose: the HUD has already taken its start value of 0, while the coin
    // adds to the stored total. Three colliders entering give 10 + 3 = 13.
    PlayerPrefs::SetInt("Coinscount", 10);
    body->SetIsKinematic(false);  // it falls through the coin: ends and middle
    Frames(45);
    EXPECT_EQ(Stored("Coinscount"), 13);
    EXPECT_EQ(CoinLabel(), "13");
    EXPECT_EQ(hud->numberOfCoins, 0);  // the start value stays until a coin flight ends
    EXPECT_NE(engine->Find("TestEffect"), nullptr);
    EXPECT_EQ(engine->Find("LevelCoin")->GetComponent<Animator>(),
              nullptr);  // none here: no trigger, no fault
    // Another second lets the coin disappear, and the unchanged total shows that nothing was
    // counted after the fall.
    Frames(60);
    EXPECT_EQ(engine->Find("LevelCoin"), nullptr);
    EXPECT_EQ(Stored("Coinscount"), 13);
}

TEST_F(Pieces, BoostLaunchesAlongItsOwnAxisAt45WhateverTheHeading) {
    Setup({Piece("Pad", "Boost", Vec3(0, -3, 0), -40)});
    auto* pad = engine->Find("Pad")->GetComponent<Boost>();
    // One heading runs downwards and one sideways. Both must end in the same velocity, so the
    // launch replaces the old one and does not add to it.
    for (Vec3 before : {Vec3(0, -30, 0), Vec3(12, 3, 0)}) {
        body->SetVelocity(before);
        pad->OnTriggerEnter(Part("BumpCenter"));
        const Vec3 axis = pad->transform().up();
        // A pad turned by -40 degrees has its axis near (0.64, 0.77), which gives a velocity of
        // about (28.9, 34.5).
        ExpectVec(body->velocity(), axis * 45.0f, "boost");
        EXPECT_NEAR(glm::length(body->velocity()), 45, 1e-3);
    }
}

TEST_F(Pieces, FinishLineLaunchesAt40_50Or60AndRetagsTheTouchingEnd) {
    std::set<int> speeds;
    // Forty seeds are enough for all three launch speeds to appear. Every seed loads the level
    // again, which also restores the tag that the finish line changes.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Setup({Piece("Line", "FinishLines", Vec3(0, -3, 0))});
        auto* line = engine->Find("Line")->GetComponent<FinishLines>();
        Random::InitState(seed);
        line->OnCollisionEnter(Hit(*line, "Bump1"));
        const float along = glm::dot(body->velocity(), Up());
        // The dot product yields a float close to the chosen speed; rounding turns it into a clean
        // member of the set.
        speeds.insert(int(std::lround(along)));
        // The remaining checks do not depend on the drawn speed, so they run for the first seed
        // only.
        if (seed > 1) continue;
        EXPECT_EQ(Part("Bump1")->tag(), "Player");
        EXPECT_TRUE(player->isFinishLineTouch);
        EXPECT_FLOAT_EQ(follow->extraOffecet_X, -20);
        EXPECT_EQ(TweenSystem::Get().ActiveCount(player->gameObject()), 1);  // the final spin
        EXPECT_TRUE(player->splash1->isPlaying());
        // The same end again: nothing more. The other end: the finish once more, backwards.
        body->SetVelocity(Vec3(0));
        line->OnCollisionEnter(Hit(*line, "Bump1"));  // now tagged "Player"
        EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-4);
        line->OnCollisionEnter(Hit(*line, "Bump2"));
        // The slowest launch is 40, so a bound of -39 holds for whichever speed is drawn and still
        // proves the direction.
        EXPECT_LT(glm::dot(body->velocity(), Up()), -39);
        EXPECT_EQ(Part("Bump2")->tag(), "Player");
        // The spin from the first end is still active, and the second end adds another beside it.
        EXPECT_EQ(TweenSystem::Get().ActiveCount(player->gameObject()), 2);
        // The middle does nothing at the finish line.
        body->SetVelocity(Vec3(0));
        line->OnCollisionEnter(Hit(*line, "BumpCenter"));
        EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-4);
    }
    EXPECT_EQ(speeds, (std::set<int>{40, 50, 60}));
}

// A cube whose payout is the text of its child label. It is 2 high and centred at -4, so the
// character lands on its top at -3.
json BonusCube(const std::string& name, float x, const std::string& label) {
    return {{"name", name},
            {"position", {x, -4, 0}},
            {"components", {{{"type", "BoxCollider"}, {"size", {2, 2, 2}}}, {{"type", "CoinsEarnCubes"}}}},
            {"children", {{{"name", "Label"}, {"components", {{{"type", "TextMesh"}, {"text", label}}}}}}}};
}

TEST_F(Pieces, ABonusCubePaysOutOnceHoweverLongTheCharacterRests) {
    Load([](json& doc) { AddObject(doc, BonusCube("Bonus", 0, "50")); });
    body->SetIsKinematic(false);
    auto* cube = engine->Find("Bonus")->GetComponent<CoinsEarnCubes>();
    while (!cube->once && Time::time() < 2) Frames(1);  // falls onto it
    // The time of the payout, taken within a frame of the landing. The wait before it ends after 2
    // seconds of game time, so a cube that never pays fails the checks below instead of hanging
    // the test.
    const float paidAt = Time::time();
    Frames(30);  // and rests there
    EXPECT_TRUE(cube->once);
    // The count is read after half a second of resting contact, so a second payout would show up
    // as 100.
    EXPECT_EQ(flight->coinsCount, 50);
    // The payout freezes the character in place, which keeps it on the cube.
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-3);
    EXPECT_TRUE(engine->FindWithTag("MainCamera")->transform().GetChild(1)->gameObject().activeSelf());
    // The panel is still pending here: completion has been scheduled and comes about 4 seconds
    // after the payout.
    EXPECT_TRUE(hud->IsInvoking("LevelCompleted"));
    EXPECT_NEAR(flight->transform().position().x, 270, 1e-4);
    EXPECT_NEAR(flight->transform().position().y, 480, 1e-4);
    while (!hud->levelCompletePanel->activeSelf() && Time::time() < paidAt + 6) Frames(1);
    // The tolerance of 0.05 seconds is three frames at 60 frames a second.
    EXPECT_NEAR(Time::time() - paidAt, 4, 0.05f);
    EXPECT_EQ(soundmanager::instance->_As->playingCount(), 1);  // LevelCompleted's sound
    EXPECT_EQ(log->Count("Finished"), 1);
}

TEST_F(Pieces, RestingOnTwoCubesPaysBothAndCompletesTwice) {
    PlayerPrefs::SetInt("Coinscount", 4);
    // The cubes span -2 to 0 and 0 to 2, so a character falling at x 0 lands on the seam and
    // touches both.
    Load([](json& doc) {
        AddObject(doc, BonusCube("Left", -1, "10"));
        AddObject(doc, BonusCube("Right", 1, "20"));
    });
    body->SetIsKinematic(false);
    Frames(40);
    EXPECT_TRUE(engine->Find("Left")->GetComponent<CoinsEarnCubes>()->once);
    EXPECT_TRUE(engine->Find("Right")->GetComponent<CoinsEarnCubes>()->once);
    Frames(60);
    // 10 + 20 coins are in the air together, so the second cube adds to the first one's flight and
    // does not replace it.
    EXPECT_EQ(flight->GetComponent<ParticleSystem>()->particleCount(), 30);  // both cubes' coins fly
    while (!hud->levelCompletePanel->activeSelf() && Time::time() < 6) Frames(1);
    EXPECT_EQ(soundmanager::instance->_As->playingCount(), 2);  // LevelCompleted's sound, twice
    EXPECT_EQ(log->Count("Finished"), 2);                       // both flights, each with its own coins
    // Every coin of both cubes flies and is paid once: 4 + 10 + 20.
    EXPECT_EQ(Stored("Coinscount"), 34);
    EXPECT_EQ(CoinLabel(), "34");
    // The HUD's own count started at the stored 4 and has caught up with the total now that the
    // flights have ended.
    EXPECT_EQ(hud->numberOfCoins, 34);
}

TEST_F(Pieces, ALabelWithoutANumberPaysNothingAndSaysSo) {
    Load([](json& doc) { AddObject(doc, BonusCube("Bonus", 0, "ten")); });
    // The label is read directly, without a fall: text that is not a number yields 0, and the log
    // message quotes it.
    EXPECT_EQ(engine->Find("Bonus")->GetComponent<CoinsEarnCubes>()->LabelCoins(), 0);
    EXPECT_TRUE(log->ContainsSubstring("holds no number: 'ten'"));
}

}  // namespace
}  // namespace zv::test
