// Scene and prefab files: parsed, then built as a scene and as a prefab.
#include <nlohmann/json.hpp>

#include "engine/core/prefab.h"
#include "engine/core/prefab_asset.h"
#include "engine/core/scene_loader.h"
#include "fuzz_registration.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    std::string error;
    if (!zv::fuzz::ParseSceneInput(data, size, doc, error)) return 0;
    zv::SceneLoader::Staged staged;
    zv::SceneLoader::BuildScene(doc, "fuzz.json", staged, error);
    staged.clear();
    zv::PrefabAsset prefab{"Fuzz", "prefabs/Fuzz.json", doc};
    zv::SceneLoader::BuildPrefab(prefab, staged, error);
    return 0;
}
