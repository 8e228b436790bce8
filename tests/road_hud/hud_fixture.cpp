/*
 * Runs the HUD's test scene in an engine that a test can start, drive with frames and pointer
 * events, and start again. Launch loads the scene and then looks up the objects that the other
 * helpers and the tests use, so it has to come before them. The data folder belongs to the fixture
 * and not to the engine, so stored settings outlast a Restart.
 */
#include "hud_fixture.h"

#include <filesystem>
#include <stdexcept>

#include "engine/base/application.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "road/ui_manager.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"
#include "tests/support/game_session.h"

namespace zv::test {

void HudFixture::SetUp() {
    // The scene is read from this folder, so that the next-game control can
    // reload it by name.
    PrepareGame(ROAD_HUD_TEST_DIR, dataDir);
}

void HudFixture::TearDown() { EndGame(engine); }

void HudFixture::Launch(const std::function<void(nlohmann::json&)>& edit) {
    FreshEngine(engine);
    Physics::SetGravity(Vec3(0, -10, 0));
    nlohmann::json doc = ReadSceneFile(Paths::Asset("scenes/HudRun.json"));
    std::string error;
    // The edit works on the parsed document before loading, so the objects are built from the
    // changed values.
    if (edit) edit(doc);
    if (!engine->Scenes().LoadNowFromJson(*engine, "HudRun", doc, error)) throw std::runtime_error(error);
    Frames(1);
    ui = UIManager::Instance();
    gm = ZolveyGameManager::Instance();
    runner = gm ? gm->player.Get() : nullptr;
    // A missing manager leaves runner null, so this check covers it too.
    if (!ui || !runner) throw std::runtime_error("the test scene has no HUD, manager or runner");
    runnerBody = runner->GetComponent<Rigidbody>();
    fill = engine->Find("HUD/PlayPanel/ProgressFill")->GetComponent<Image>();
    toggle = engine->Find("HUD/SoundToggle")->GetComponent<Toggle>();
}

void HudFixture::Restart(const std::function<void(nlohmann::json&)>& edit) {
    // The engine goes before the settings are closed, so that the next launch has to read them
    // from disk. The cached pointers dangle from here until Launch sets them again.
    engine.reset();
    PlayerPrefs::Close();
    Launch(edit);
}

void HudFixture::Frames(int n) { RunFrames(*engine, n); }

void HudFixture::Push(InputEvent::Type type, Vec2 at) { PushInput(*engine, type, at); }

void HudFixture::Drag(Vec2 from, Vec2 to) {
    Push(InputEvent::Type::PointerDown, from);
    Frames(1);
    Push(InputEvent::Type::PointerMove, to);
    Push(InputEvent::Type::PointerUp, to);
    Frames(1);
}

// The order is fixed, so play and result together give "play+result"; with no panel active the
// string is empty.
std::string HudFixture::Panels() const {
    std::string out;
    for (auto [path, name] : {std::pair{"HUD/StartPanel", "start"}, std::pair{"HUD/PlayPanel", "play"},
                              std::pair{"HUD/ResultPanel", "result"}}) {
        if (!engine->Find(path)->activeSelf()) continue;
        out += (out.empty() ? "" : "+") + std::string(name);
    }
    return out;
}

// Gives null when there is no object at the path, so a test can check for absence.
Text* HudFixture::TextAt(const std::string& path) const {
    GameObject* go = engine->Find(path);
    return go ? go->GetComponent<Text>() : nullptr;
}

int HudFixture::RecordOnDisk() const { return StoredOnDisk(Paths::Data("settings.db"), "recordhighest"); }

}  // namespace zv::test
