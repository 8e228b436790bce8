#pragma once
// Every component type the game registers, so that scene files can name
// any of them: the engine's, the road game's, the level game's, the
// scenery's and the services'.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/scene_loader.h"
#include "engine/register_types.h"
#include "fuzz_support.h"
#include "levels/register_types.h"
#include "road/register_types.h"
#include "scenery/register_types.h"
#include "services/register_types.h"

namespace zv::fuzz {
inline void RegisterTypesOnce() {
    static bool done = [] {
        RegisterEngineTypes();
        RegisterRoadTypes();
        RegisterLevelsTypes();
        RegisterSceneryTypes();
        RegisterServicesTypes();
        return true;
    }();
    (void)done;
}

// The input parsed as the scene loader parses a scene file, with the log
// quiet and every type registered; false when the loader refuses the text.
inline bool ParseSceneInput(const uint8_t* data, size_t size, nlohmann::json& doc, std::string& error) {
    QuietOnce();
    RegisterTypesOnce();
    return SceneLoader::ParseJsonText(Text(data, size), "fuzz.json", doc, error);
}
}  // namespace zv::fuzz
