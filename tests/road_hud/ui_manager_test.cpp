// The road game's HUD in its test scene: panels through a run, the stored
// record, the new-record badge, the height readout, the progress bar, the
// sound switch and the next run.

#include <optional>
#include <stdexcept>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/base/settings.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "hud_fixture.h"
#include "road/ui_manager.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"

namespace zv::test {
namespace {

using Json = nlohmann::json;

// The scene's object of the given name at the top level or under the HUD.
Json& SceneObject(Json& doc, const std::string& name) {
    for (Json& o : doc["objects"]) {
        if (o["name"] == name) return o;
        if (!o.contains("children")) continue;
        for (Json& c : o["children"]) {
            if (c["name"] == name) return c;
        }
    }
    throw std::runtime_error("no object " + name + " in the test scene");
}

Json& ComponentOf(Json& object, const std::string& type) {
    for (Json& c : object["components"]) {
        if (c["type"] == type) return c;
    }
    throw std::runtime_error("no component " + type);
}

class UIManagerTest : public HudFixture {
protected:
    std::string ResultTexts() const {
        return TextAt("HUD/ResultPanel/RecordText")->text + " | " + TextAt("HUD/ResultPanel/ThisTop")->text;
    }
    bool Badge() const { return engine->Find("HUD/ResultPanel/NewRecord")->activeSelf(); }
    std::string HeightText() const { return TextAt("HUD/PlayPanel/Height")->text; }
    // Runs frames until the runner has told the HUD about the finish.
    bool RunToFinish(int finishes, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && log->Count("OnGameFinished") < finishes; ++i) Frames(1);
        return log->Count("OnGameFinished") >= finishes;
    }
    // The runner stays where it is put: no physics drift on the readouts.
    void HoldRunnerAt(const Vec3& at) {
        runnerBody->SetIsKinematic(true);
        runner->transform().SetPosition(at);
    }
    void Tap(Vec2 at) {
        Push(InputEvent::Type::PointerDown, at);
        Frames(1);
        Push(InputEvent::Type::PointerUp, at);
        Frames(1);
    }
    // The sound switch, as a player taps it.
    void TapSound() { Tap({270, 880}); }
    // The stored "soundon" as a new launch would read it (absent: -1).
    int StoredSoundOn() {
        PlayerPrefs::Close();
        return PlayerPrefs::HasKey("soundon") ? PlayerPrefs::GetInt("soundon") : -1;
    }
    bool ListenerOn() const { return ui->audioListener && ui->audioListener->enabled(); }
    bool Audible() const { return engine->GetSystem<AudioSystem>()->Audible(); }
};

TEST_F(UIManagerTest, ThePanelsFollowTheRunFromStartToResultAndTheNextGame) {
    Launch();
    EXPECT_EQ(Panels(), "start");
    EXPECT_TRUE(engine->Find("HUD/StartPanel/Help")->activeSelf()) << "the scene shows the help hint";
    EXPECT_EQ(gm->gameState, GameState::Ready);

    Drag({270, 200}, {270, 390});  // 190 pixels: not yet a start
    EXPECT_EQ(Panels(), "start");
    EXPECT_EQ(gm->gameState, GameState::Ready);
    Drag({270, 200}, {270, 500});
    EXPECT_EQ(Panels(), "play");
    EXPECT_EQ(gm->gameState, GameState::Start);

    ASSERT_TRUE(Registry::CallMethod(*ui, "HideHelp"));
    EXPECT_FALSE(engine->Find("HUD/StartPanel/Help")->activeSelf());

    // Thrown upwards the runner starts running along x into the finish volume.
    runnerBody->SetVelocity(Vec3(0, 1, 0));
    Frames(2);
    EXPECT_EQ(gm->gameState, GameState::Playing);
    ASSERT_TRUE(RunToFinish(1));
    Frames(1);
    EXPECT_EQ(Panels(), "result");
    // A first launch, no take-off: the record is 0 and this run reached it.
    EXPECT_EQ(ResultTexts(), "Record :0 | 0m");
    EXPECT_TRUE(Badge());
    const float y = runner->transform().position().y;
    ASSERT_GT(y, 2);
    EXPECT_EQ(HeightText(), std::to_string(int(y)) + "m");

    // Behind the result panel the HUD still keeps the record.
    runner->highest = 7.5f;
    Frames(1);
    EXPECT_EQ(ui->recordH, 7);
    EXPECT_EQ(RecordOnDisk(), 7);
    EXPECT_EQ(ResultTexts(), "Record :0 | 0m") << "the texts are written at the finish only";

    // A second entry into the finish writes the texts again.
    runner->transform().SetPosition(Vec3(0, y, 0));
    runnerBody->SetVelocity(Vec3(2, 0, 0));
    ASSERT_TRUE(RunToFinish(2));
    EXPECT_EQ(Panels(), "result");
    EXPECT_EQ(ResultTexts(), "Record :7 | 7m");
    EXPECT_TRUE(Badge());

    // The next-game control reloads the scene: a new HUD, back at the start.
    Ref<UIManager> old = ui;
    ASSERT_TRUE(Registry::CallMethod(*ui, "OnNextGame"));
    Frames(1);
    EXPECT_FALSE(old);
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Panels(), "start");
    EXPECT_EQ(ui->recordH, 7);
    EXPECT_EQ(ZolveyGameManager::Instance()->gameState, GameState::Ready);
    EXPECT_FALSE(log->ContainsSubstring("Warning: multiple")) << "the new HUD took the old one's place";
}

TEST_F(UIManagerTest, TheRecordIsStoredTheMomentItIsBeatenAndKeptAcrossARestart) {
    PlayerPrefs::SetInt("recordhighest", 50);
    PlayerPrefs::Close();
    Launch();
    EXPECT_EQ(ui->recordH, 50);

    struct Step {
        float highest;
        int record;
    };
    for (Step s : {Step{12, 50}, Step{49.9f, 50}, Step{50.99f, 50}, Step{51.2f, 51}, Step{63.7f, 63}}) {
        runner->highest = s.highest;
        Frames(1);
        EXPECT_EQ(ui->high, int(s.highest)) << "highest " << s.highest;
        EXPECT_EQ(ui->recordH, s.record) << "highest " << s.highest;
        EXPECT_EQ(RecordOnDisk(), s.record) << "on disk after one frame, highest " << s.highest;
    }

    // The run is left before the finish; the next launch knows the record.
    Restart();
    EXPECT_EQ(ui->recordH, 63);
    EXPECT_EQ(ui->high, 0);
    runner->highest = 20.4f;
    Frames(1);
    ui->OnGameFinished();
    EXPECT_EQ(Panels(), "result");
    EXPECT_EQ(ResultTexts(), "Record :63 | 20m");
    EXPECT_FALSE(Badge());
    EXPECT_EQ(RecordOnDisk(), 63);
}

TEST_F(UIManagerTest, TheBadgeShowsWhenTheRunReachesTheRecord) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        float highest;
        bool badge;
        const char* texts;
    };
    const Case cases[] = {
        {"first launch, no take-off", std::nullopt, 0, true, "Record :0 | 0m"},
        {"first launch, a climb", std::nullopt, 61.5f, true, "Record :61 | 61m"},
        {"equal to the old record", 40, 40.6f, true, "Record :40 | 40m"},
        {"just short of it", 40, 39.99f, false, "Record :40 | 39m"},
        {"beaten", 40, 55.2f, true, "Record :55 | 55m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.reset();
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetInt("recordhighest", *c.stored);
        Restart();
        runner->highest = c.highest;
        Frames(1);
        ui->OnGameFinished();
        EXPECT_EQ(Badge(), c.badge);
        EXPECT_EQ(ResultTexts(), c.texts);
    }
}

TEST_F(UIManagerTest, HeightsShowAsWholeMetresTowardsZero) {
    Launch();
    struct Case {
        float y;
        const char* text;
    };
    for (Case c : {Case{59.9f, "59m"}, Case{-0.5f, "0m"}, Case{-0.999f, "0m"}, Case{37.2f, "37m"}, Case{60, "60m"},
                   Case{0, "0m"}, Case{-1.5f, "-1m"}, Case{239.99f, "239m"}}) {
        HoldRunnerAt(Vec3(1, c.y, 0));
        Frames(1);
        ASSERT_EQ(runner->transform().position().y, c.y);
        EXPECT_EQ(HeightText(), c.text) << "y " << c.y;
    }
    // The best apex is made whole the same way.
    for (Case c : {Case{59.9f, "59m"}, Case{119.999f, "119m"}}) {
        runner->highest = c.y;
        Frames(1);
        EXPECT_EQ(std::to_string(ui->high) + "m", c.text);
    }
}

TEST_F(UIManagerTest, TheProgressBarIsTheRunnersXOverTheRoadLength) {
    struct Case {
        std::optional<float> sceneLength;  // none: the default
        float x;
        float fill;
    };
    const Case cases[] = {
        {std::nullopt, 0, 0},   {std::nullopt, 75, 0.25f}, {std::nullopt, 150, 0.5f}, {std::nullopt, 300, 1},
        {std::nullopt, 450, 1}, {std::nullopt, -30, 0},    {120.0f, 60, 0.5f},        {120.0f, 120, 1},
    };
    for (const Case& c : cases) {
        Launch([&](Json& doc) {
            if (c.sceneLength) ComponentOf(SceneObject(doc, "HUD"), "UIManager")["roadLength"] = *c.sceneLength;
        });
        EXPECT_EQ(ui->roadLength, c.sceneLength.value_or(300));
        HoldRunnerAt(Vec3(c.x, 1, 0));
        Frames(1);
        EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill) << "x " << c.x << " of " << ui->roadLength;
    }
}

TEST_F(UIManagerTest, TheSoundSwitchStartsFromTheStoredSettingWhateverTheSceneSays) {
    struct Case {
        int stored;  // -1: absent
        bool sceneIsOn;
        bool soundOn;
    };
    for (Case c : {Case{-1, false, true}, Case{-1, true, true}, Case{1, false, true}, Case{1, true, true},
                   Case{0, false, false}, Case{0, true, false}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", scene toggle " + (c.sceneIsOn ? "on" : "off"));
        engine.reset();
        PlayerPrefs::DeleteAll();
        if (c.stored >= 0) PlayerPrefs::SetInt("soundon", c.stored);
        Restart([&](Json& doc) { ComponentOf(SceneObject(doc, "SoundToggle"), "Toggle")["isOn"] = c.sceneIsOn; });
        ASSERT_EQ(ui->audioListener.Get(), engine->Find("Main Camera")->GetComponent<AudioListener>());
        EXPECT_EQ(toggle->isOn(), !c.soundOn) << "the switch is on while the sound is off";
        EXPECT_EQ(ListenerOn(), c.soundOn);
        EXPECT_EQ(Audible(), c.soundOn);
        // A toggle that reported its start value handed the stored state back.
        EXPECT_EQ(PlayerPrefs::GetInt("soundon", 1), c.soundOn ? 1 : 0);
    }
}

TEST_F(UIManagerTest, TappingTheSoundSwitchStoresTheSettingAndMutesTheListener) {
    Launch();
    ASSERT_FALSE(toggle->isOn());
    ASSERT_TRUE(ListenerOn());

    TapSound();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FALSE(ListenerOn());
    EXPECT_FALSE(Audible());
    EXPECT_EQ(StoredSoundOn(), 0);
    EXPECT_FALSE(gm->SoundOn());

    TapSound();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(ListenerOn());
    EXPECT_TRUE(Audible());
    EXPECT_EQ(StoredSoundOn(), 1);

    // Muted, then launched again: still muted.
    TapSound();
    Restart();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FALSE(ListenerOn());
    EXPECT_EQ(StoredSoundOn(), 0);
    EXPECT_EQ(Panels(), "start") << "a tap on the switch is no drag";
}

TEST_F(UIManagerTest, ASecondHudWarnsAndLeavesTheFirstRegistered) {
    Launch([](Json& doc) {
        doc["objects"].push_back({{"name", "HUD2"}, {"components", Json::array({{{"type", "UIManager"}}})}});
    });
    EXPECT_EQ(log->Count("Warning: multiple HUD2 (UIManager) in scene!"), 1);
    EXPECT_EQ(ui->gameObject().name, "HUD");
}

}  // namespace
}  // namespace zv::test
