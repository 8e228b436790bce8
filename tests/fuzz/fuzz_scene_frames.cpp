// Scene files loaded into an engine and played for a few frames: what a
// component does with odd fields once it starts and updates, not only
// whether the file builds.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

#include "engine/base/paths.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "fuzz_registration.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    std::string error;
    if (!zv::fuzz::ParseSceneInput(data, size, doc, error)) return 0;
    zv::Paths::SetDataDir(zv::fuzz::ScratchFolder().string());
    zv::Engine engine;
    if (!engine.Scenes().LoadNowFromJson(engine, "Fuzz", doc, error)) {
        // Replaying the game's own scenes (scripts/fuzz): each must load, or
        // the fuzzing would never reach their components.
        if (std::getenv("ZOLVEY_FUZZ_SCENES_MUST_LOAD")) {
            std::fprintf(stderr, "a game scene did not load: %s\n", error.c_str());
            std::abort();
        }
        return 0;
    }
    engine.RunFrames(5, 1.0f / 60.0f);
    return 0;
}
