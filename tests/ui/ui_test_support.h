#pragma once
// Shared helpers for the UI tests: a scene built from JSON text, and
// pointer presses through the input system as a player would make them.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

namespace zv::test {

inline nlohmann::json ParseScene(const std::string& text) {
    nlohmann::json doc;
    std::string error;
    EXPECT_TRUE(SceneLoader::ParseJsonText(text, "test.json", doc, error)) << error;
    return doc;
}

inline void LoadScene(Engine& engine, const std::string& text) {
    std::string error;
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "UiTest", ParseScene(text), error)) << error;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(540, 960);
        engine.GetOrAddSystem<InputSystem>();
    }
    void TearDown() override { Screen::SetSize(540, 960); }

    void Push(InputEvent::Type type, Vec2 at) {
        InputEvent e;
        e.type = type;
        e.position = at;
        engine.GetSystem<InputSystem>()->Push(e);
    }
    // Press in one frame and release in the next.
    void Tap(Vec2 down, Vec2 up) {
        Push(InputEvent::Type::PointerDown, down);
        engine.Frame(1.0f / 60);
        Push(InputEvent::Type::PointerMove, up);
        Push(InputEvent::Type::PointerUp, up);
        engine.Frame(1.0f / 60);
    }
    void Tap(Vec2 at) { Tap(at, at); }

    Engine engine;
};

}  // namespace zv::test
