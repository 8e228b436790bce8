// Routing from the start scene, the next and retry buttons, the hint, the
// progress bar, the level-complete panel and the one sound manager.

#include <set>

#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level_fixture.h"
#include "levels/drag_hint.h"
#include "levels/ingamemanager.h"
#include "levels/main_menu.h"
#include "levels/player.h"
#include "levels/soundmanager.h"

namespace zv::test {
namespace {

using LevelFlow = LevelFixture;

TEST_F(LevelFlow, FirstRunRoutesToTheFirstLevelWithNoCoins) {
    EXPECT_EQ(Route(6), 1);
    EXPECT_EQ(CoinLabel(), "0");
    EXPECT_EQ(hud->levelNumber->text, "Level 1");
}

TEST_F(LevelFlow, StoredLevelBelowTheLastIsLoadedAsIs) {
    // The value is set before Route builds its fresh engine, so the test also relies on stored
    // settings outliving the previous engine.
    PlayerPrefs::SetInt("level", 3);
    EXPECT_EQ(Route(6), 3);
}

TEST_F(LevelFlow, StoredLevelAtOrPastTheLastPicksARandomEarlierOne) {
    // count - 1 itself is never picked; over many draws every other index is.
    for (int level : {5, 6, 40}) {
        // Five distinct values, each checked to lie in 0 to 4, can only be the complete range, so
        // the set's size is enough to prove that every index turns up.
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 200; ++seed) {
            Random::InitState(seed);
            const int index = MainMenu::Route(level, 6);
            EXPECT_GE(index, 0);
            EXPECT_LT(index, 5) << "level " << level;
            seen.insert(index);
        }
        EXPECT_EQ(seen.size(), 5u) << "level " << level;
    }
    PlayerPrefs::SetInt("level", 5);
    Random::InitState(7);
    const int routed = Route(6);
    EXPECT_LT(routed, 5);
}

TEST_F(LevelFlow, NextLoadsTheSceneAfterTheActiveOneAndAdvancesTheStoredLevel) {
    PlayerPrefs::SetInt("level", 1);  // whatever it holds, the active scene decides
    Load({}, 3);
    hud->OnNextButtonPress();
    // The stored level goes from 1 to 2 while the scene goes from 3 to 4: the two advance
    // separately. The new value is on disk as soon as the button handler returns, before the
    // frames that change the scene.
    EXPECT_EQ(Stored("level"), 2);
    Frames(2);
    EXPECT_EQ(ActiveIndex(), 4);
}

TEST_F(LevelFlow, NextWithTheStoredLevelPastTheListPicksAnyIndexAndKeepsIt) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random::InitState(seed);
        // With six scenes and scene 2 active, the draw may return the active scene itself, the
        // menu at 0 or the last scene at 5, unlike the menu's routing, which leaves the last one
        // out.
        const auto step = Ingamemanager::Next(6, 2, 6);
        EXPECT_FALSE(step.advance);
        seen.insert(step.buildIndex);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
    PlayerPrefs::SetInt("level", 9);
    Load({}, 2);
    hud->OnNextButtonPress();
    Frames(2);
    EXPECT_EQ(Stored("level"), 9);
}

TEST_F(LevelFlow, NextFromTheLastSceneStillLoadsOne) {
    PlayerPrefs::SetInt("level", 4);
    // Index 5 is the last of the six scenes, so the one after it, 6, does not exist. The stored
    // level still moves from 4 to 5, and the log must show that no load was tried with an index
    // outside the list.
    Load({}, 5);
    hud->OnNextButtonPress();
    EXPECT_EQ(Stored("level"), 5);
    Frames(3);
    EXPECT_GE(ActiveIndex(), 0);
    EXPECT_FALSE(log->ContainsSubstring("no scene with build index"));
}

TEST_F(LevelFlow, RetryReloadsTheActiveScene) {
    PlayerPrefs::SetInt("level", 2);
    Load({}, 2);
    // Kept only to compare addresses. After the reload the fixture's own pointers still refer to
    // the old scene, so the new character is read through Player::instance.
    Player* before = player;
    hud->OnRetryButtonPress();
    Frames(2);
    EXPECT_EQ(ActiveIndex(), 2);
    EXPECT_NE(Player::instance.Get(), before);
    EXPECT_EQ(Stored("level"), 2);
}

TEST_F(LevelFlow, HintShowsUpToIndexThreeUntilTheFirstPress) {
    for (int index = 1; index <= 5; ++index) {
        Load({}, index);
        // Each Load builds a new engine and scene, so the hint object has to be fetched again for
        // every index.
        GameObject* help = hud->help.Get();
        EXPECT_EQ(help->activeSelf(), index <= 3) << "index " << index;
        if (index > 3) continue;
        Frames(10);
        EXPECT_TRUE(help->activeSelf());
        Push(InputEvent::Type::PointerDown, Vec2(270, 480));
        Frames(1);
        EXPECT_FALSE(help->activeSelf()) << "index " << index;
    }
}

TEST_F(LevelFlow, ProgressBarIsTheCharacterXOverTheFinishHeldWithinZeroToOne) {
    Load();
    EXPECT_FLOAT_EQ(hud->finalDistance, 50);
    EXPECT_FLOAT_EQ(hud->current, 50);
    Image* fill = hud->fillImage.Get();
    // The finish is at 50, so x 20 gives 20 / 50 = 0.4. The values -5 and 80 would give -0.1 and
    // 1.6 and show that both ends are held.
    for (auto [x, expected] : {std::pair{-5.0f, 0.0f}, std::pair{0.0f, 0.0f}, std::pair{20.0f, 0.4f},
                               std::pair{50.0f, 1.0f}, std::pair{80.0f, 1.0f}}) {
        // No press has released the body, so it is still kinematic and stays where it is put while
        // the frame runs.
        player->transform().SetPosition(Vec3(x, 0, 0));
        Frames(1);
        EXPECT_NEAR(fill->fillAmount(), expected, 1e-4) << "x " << x;
    }
}

TEST_F(LevelFlow, CoinLabelShowsTheStoredTotalAndTheLevelNumberTheIndex) {
    PlayerPrefs::SetInt("Coinscount", 1234);
    Load({}, 4);
    EXPECT_EQ(CoinLabel(), "1234");
    EXPECT_EQ(hud->numberOfCoins, 1234);
    // No level is stored here, so the 4 can only come from the active scene's build index.
    EXPECT_EQ(hud->levelNumber->text, "Level 4");
}

TEST_F(LevelFlow, LevelCompletedShowsThePanelAndHidesTheHeader) {
    Load();
    hud->LevelCompleted();
    EXPECT_TRUE(hud->levelCompletePanel->activeSelf());
    EXPECT_FALSE(hud->header->activeSelf());
}

TEST_F(LevelFlow, TheCompletePanelShowsTheCoinsThisPlayBroughtIn) {
    PlayerPrefs::SetInt("Coinscount", 40);
    // The stock level is extended with a text object, and the HUD's manager is pointed at it by
    // name.
    Load([](nlohmann::json& doc) {
        AddObject(doc, {{"name", "Earned"}, {"components", {{{"type", "Text"}, {"text", "?"}}}}});
        for (auto& o : doc["objects"])
            if (o["name"] == "HUD")
                for (auto& c : o["components"])
                    if (c["type"] == "Ingamemanager") c["earnedText"] = "Earned";
    });
    // Changing the total after Load matters: the 40 held at load is the base, so the panel shows
    // 93 - 40 = 53 and not the whole total.
    PlayerPrefs::SetInt("Coinscount", 40 + 3 + 50);  // three coins on the way and a cube of 50
    hud->LevelCompleted();
    EXPECT_EQ(hud->earnedText->text, "+53");
}

TEST_F(LevelFlow, TheHintLeansTheWaitingCharacterAsItsFingerSlidesLeft) {
    Load([](nlohmann::json& doc) {
        for (auto& o : doc["objects"]) {
            if (o["name"] != "HUD") continue;
            for (auto& child : o["children"]) {
                if (child["name"] != "Help") continue;
                // With a period of 1 second the slide and its pause fit in 60 frames; the travel
                // is 200 units and the full lean 30 degrees.
                child["components"].push_back({{"type", "DragHint"},
                                               {"finger", "HUD/Help/Finger"},
                                               {"travel", 200},
                                               {"period", 1.0},
                                               {"lean", 30}});
                child["children"] = {{{"name", "Finger"}, {"components", {{{"type", "RectTransform"}}}}}};
            }
        }
    });
    auto* finger = engine->Find("HUD/Help/Finger")->GetComponent<RectTransform>();
    // Read after Load's single frame, when the slide has barely begun, which the tolerance of 1
    // below allows for.
    const float from = finger->anchoredPosition.x;
    Frames(45);  // past the end of a slide, in its pause
    EXPECT_NEAR(finger->anchoredPosition.x, from - 200, 1);
    // Euler angles are read in the range 0 to 360, so a lean of -30 degrees appears as 330.
    EXPECT_NEAR(player->transform().eulerAngles().z, 330, 0.5f);  // leaning right
    EXPECT_TRUE(body->isKinematic());
    Push(InputEvent::Type::PointerDown, Vec2(270, 480));
    Frames(1);
    EXPECT_FALSE(hud->help->activeSelf());
    const float z = player->transform().eulerAngles().z;
    // Angles just below 360 are folded to just below 0, so a tiny negative tilt still counts as
    // upright.
    EXPECT_NEAR(z > 180 ? z - 360 : z, 0, 1e-3);  // released upright, as placed
    // One period of 1 second: halfway along at 0.3, held at the end at 0.8 and back at the start
    // at 1.0, where the cycle wraps.
    for (auto [t, p] : {std::pair{0.0f, 0.0f}, std::pair{0.3f, 0.5f}, std::pair{0.8f, 1.0f}, std::pair{1.0f, 0.0f}})
        EXPECT_NEAR(DragHint::Progress(t, 1), p, 1e-3) << t;
}

TEST_F(LevelFlow, ASecondSoundManagerRemovesItselfAndTheFirstServesOn) {
    Load({}, 1);
    soundmanager* first = soundmanager::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().survivesSceneChange());
    // The next level is a copy of the same scene file and brings its own sound manager, which
    // meets the one that survived the change.
    hud->OnNextButtonPress();
    Frames(3);
    EXPECT_EQ(ActiveIndex(), 2);
    EXPECT_EQ(soundmanager::instance.Get(), first);
    int managers = 0;
    // Only components are counted: the second manager removes its component, not the object that
    // carried it.
    for (auto* s : engine->FindObjectsOfType<soundmanager>()) managers += s != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_NE(engine->Find("SoundManager"), nullptr);  // the copy's object stays
}

}  // namespace
}  // namespace zv::test
