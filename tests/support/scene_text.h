#pragma once
// Scenes written inline as JSON text, loaded into a test engine.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace zv::test {

inline nlohmann::json ParseScene(const std::string& text) {
    nlohmann::json doc;
    std::string error;
    EXPECT_TRUE(SceneLoader::ParseJsonText(text, "test.json", doc, error)) << error;
    return doc;
}

inline void LoadScene(Engine& engine, const std::string& text) {
    std::string error;
    ASSERT_TRUE(engine.Scenes().LoadNowFromJson(engine, "Test", ParseScene(text), error)) << error;
}

}  // namespace zv::test
