#pragma once
// What the game's scene fixtures share (the level game's, the road HUD's):
// the process-wide state a test run starts from and leaves behind, a fresh
// engine with input, frames of 1/60 s, a finger's events, a scene file read
// or the test ended, and the stored settings as the file on disk holds them.

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/application.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

namespace zv::test {

// Content from assetsDir, data in dataDir, no stored settings open, a
// phone's screen.
inline void PrepareGame(const std::string& assetsDir, const std::string& dataDir) {
    Paths::SetAssetsDir(assetsDir);
    Paths::SetDataDir(dataDir);
    PlayerPrefs::Close();
    Screen::SetSize(540, 960);
}

// The engine gone, and what a run leaves behind process-wide undone (the
// stored settings open, a changed time scale).
inline void EndGame(std::unique_ptr<Engine>& engine) {
    engine.reset();
    PlayerPrefs::Close();
    Time::SetTimeScale(1);
}

// A fresh engine with an input system; the one before it shuts down first.
inline void FreshEngine(std::unique_ptr<Engine>& engine) {
    engine.reset();
    Input::Reset();
    engine = std::make_unique<Engine>();
    engine->GetOrAddSystem<InputSystem>();
}

inline void RunFrames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
}

inline void PushInput(Engine& engine, InputEvent::Type type, Vec2 at) {
    InputEvent e;
    e.type = type;
    e.position = at;
    engine.GetSystem<InputSystem>()->Push(e);
}

// A scene file, or thrown: a broken test scene ends the test with why,
// instead of leaving it with nothing to look at.
inline nlohmann::json ReadSceneFile(const std::string& path) {
    nlohmann::json doc;
    std::string error;
    if (!SceneLoader::ReadJsonFile(path, doc, error)) throw std::runtime_error(error);
    return doc;
}

// A stored whole number as the settings file on disk holds it now, read
// through a connection of its own; -1 when absent.
inline int StoredOnDisk(const std::string& settingsFile, const std::string& key) {
    SettingsStore store(settingsFile);
    return store.HasKey(key) ? store.GetInt(key) : -1;
}

}  // namespace zv::test
