#pragma once
// The HUD's test scene (scenes/HudRun.json beside this file) in an engine
// that can be shut down and started again on the same data folder, as an
// app launched twice would.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "tests/support/temp_dir.h"

namespace zv {
class Image;
class Rigidbody;
class Text;
class Toggle;
class UIManager;
class ZolveyGameManager;
class ZolveyPlayer;
}  // namespace zv

namespace zv::test {

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a fresh engine on the test scene, changed by edit first if
    // given, and runs one frame so that everything has started. Throws when
    // the scene does not load.
    void Launch(const std::function<void(nlohmann::json&)>& edit = {});
    // Shuts the engine and the stored settings down and launches again.
    void Restart(const std::function<void(nlohmann::json&)>& edit = {});
    void Frames(int n);
    void Push(InputEvent::Type type, Vec2 at);
    // A drag straight up, pressed in one frame, moved and released in the next.
    void Drag(Vec2 from, Vec2 to);
    // Which panels are active: "start", "play", "result", joined by "+".
    std::string Panels() const;
    Text* TextAt(const std::string& path) const;
    // The record as the settings file on disk holds it now, read through a
    // connection of its own (-1 when absent).
    int RecordOnDisk() const;

    TempDir dataFolder;
    std::string dataDir = dataFolder.str();
    ScopedLogCapture log;
    std::unique_ptr<Engine> engine;
    UIManager* ui = nullptr;
    ZolveyGameManager* gm = nullptr;
    ZolveyPlayer* runner = nullptr;
    Rigidbody* runnerBody = nullptr;
    Image* fill = nullptr;
    Toggle* toggle = nullptr;
};

}  // namespace zv::test
