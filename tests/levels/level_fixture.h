#pragma once
// The level game's test level (assets/scenes/LevelTest.json beside this
// file) in a fresh engine with real physics and a real settings file. The
// scene list is "Menu" (the start scene) and copies of the test level named
// L1, L2, ..., so that routing and the next button load real scenes whose
// build index tells them apart.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "tests/support/temp_dir.h"

namespace zv {
class CameraFollow;
class Ingamemanager;
class ParticleControlScript;
class Player;
class Rigidbody;
}  // namespace zv

namespace zv::test {

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the test level as build index `index` (the list holds the menu
    // and count - 1 levels), changed by edit first, and runs one frame.
    // Throws when the scene does not load.
    void Load(const std::function<void(nlohmann::json&)>& edit = {}, int index = 1, int count = 6);
    // Loads the start scene with the list of count scenes and runs frames
    // until it has routed; returns the build index it routed to.
    int Route(int count);
    void Frames(int n);
    void Push(InputEvent::Type type, Vec2 at);
    // Adds an object (scene-file form) to the level's objects.
    static void AddObject(nlohmann::json& doc, nlohmann::json object);
    int ActiveIndex() const;
    std::string CoinLabel() const;
    int Stored(const std::string& key) const;  // as the file on disk holds it, -1 when absent

    TempDir root;
    std::string dataDir = root.File("data"), assetsDir = root.File("assets");
    ScopedLogCapture log;
    std::unique_ptr<Engine> engine;
    Player* player = nullptr;
    Rigidbody* body = nullptr;
    Ingamemanager* hud = nullptr;
    ParticleControlScript* flight = nullptr;
    CameraFollow* follow = nullptr;

private:
    void Fresh(int count);
    void Bind();
};

}  // namespace zv::test
