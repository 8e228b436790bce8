/*
 * Builds a playable level out of files in a temporary directory for tests to drive. SetUp
 * registers the level types, copies the assets and writes a start scene; Load and Route then each
 * begin with a fresh engine and scene list, run frames and look up the objects tests inspect. Load
 * enters a level directly from an edited JSON document, while Route enters through the menu. The
 * looked-up pointers belong to the scene they were bound in, so they are stale after a scene
 * change until Bind runs again.
 */
#include "level_fixture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/base/application.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"
#include "levels/camera_follow.h"
#include "levels/ingamemanager.h"
#include "levels/particle_control_script.h"
#include "levels/player.h"
#include "levels/register_types.h"
#include "tests/support/game_session.h"

namespace zv::test {

namespace fs = std::filesystem;

void LevelFixture::SetUp() {
    RegisterLevelsTypes();
    fs::copy(LEVELS_TEST_ASSETS, assetsDir, fs::copy_options::recursive);
    std::ofstream(fs::path(assetsDir) / "scenes" / "Menu.json")
        << R"({"name": "Menu", "objects": [{"name": "Menu", "components": [{"type": "MainMenu"}]}]})";
    PrepareGame(assetsDir, dataDir);
    PrefabLibrary::Clear();
    MaterialLibrary::Clear();
}

void LevelFixture::TearDown() { EndGame(engine); }

void LevelFixture::Fresh(int count) {
    FreshEngine(engine);
    std::vector<std::string> names{"Menu"};
    const nlohmann::json doc = ReadSceneFile(Paths::Asset("scenes/LevelTest.json"));
    for (int i = 1; i < count; ++i) {
        names.push_back("L" + std::to_string(i));
        const fs::path file = fs::path(assetsDir) / "scenes" / (names.back() + ".json");
        // A test may call Load many times, so an existing copy is kept; with count 6 the first
        // call writes L1 to L5.
        if (!fs::exists(file)) std::ofstream(file) << doc.dump();
    }
    engine->Scenes().SetBuildList(names);
}

void LevelFixture::Bind() {
    player = Player::instance;
    hud = Ingamemanager::instance;
    body = player ? player->GetComponent<Rigidbody>() : nullptr;
    flight = engine->FindObjectOfType<ParticleControlScript>();
    GameObject* camera = engine->FindWithTag("MainCamera");
    follow = camera ? camera->GetComponent<CameraFollow>() : nullptr;
}

void LevelFixture::Load(const std::function<void(nlohmann::json&)>& edit, int index, int count) {
    Fresh(count);
    nlohmann::json doc = ReadSceneFile(Paths::Asset("scenes/LevelTest.json"));
    std::string error;
    // The edit changes this in-memory document alone: a later load of the same level from its file
    // gets the level unedited.
    if (edit) edit(doc);
    // An index outside the list throws from at(), before anything is loaded.
    const std::string name = engine->Scenes().BuildList().at(size_t(index));
    if (!engine->Scenes().LoadNowFromJson(*engine, name, doc, error)) throw std::runtime_error(error);
    Frames(1);
    Bind();
    if (!player || !hud || !body) throw std::runtime_error("the test level has no character or HUD");
}

int LevelFixture::Route(int count) {
    Fresh(count);
    std::string error;
    if (!engine->Scenes().LoadNow(*engine, "Menu", error)) throw std::runtime_error(error);
    Frames(3);
    Bind();
    return ActiveIndex();
}

void LevelFixture::Frames(int n) { RunFrames(*engine, n); }

void LevelFixture::Push(InputEvent::Type type, Vec2 at) { PushInput(*engine, type, at); }

void LevelFixture::AddObject(nlohmann::json& doc, nlohmann::json object) {
    doc["objects"].push_back(std::move(object));
}

int LevelFixture::ActiveIndex() const { return SceneManager::GetActiveScene().buildIndex; }

std::string LevelFixture::CoinLabel() const {
    // A missing manager or label gives an empty string, which differs from the "0" of a player
    // without coins.
    Text* t = Ingamemanager::instance ? Ingamemanager::instance->numberOfCoinsText.Get() : nullptr;
    return t ? t->text : "";
}

int LevelFixture::Stored(const std::string& key) const {
    return StoredOnDisk((fs::path(dataDir) / "settings.db").string(), key);
}

}  // namespace zv::test
