// --fps puts a frame-rate readout into every scene a run loads; without it
// there is none.

#include "app/fps_option.h"

#include <gtest/gtest.h>

#include <string>

#include "app/game_app.h"
#include "engine/core/scene.h"
#include "scenery/fps_display.h"
#include "scenery/register_types.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

TEST(FpsOption, EveryLoadedSceneGetsAReadoutOnlyWithTheFlag) {
    RegisterSceneryTypes();
    InstallFpsHooks();
    int readouts = -1;
    std::string sceneAtEnd;
    RunHooks::Get().started.push_back([](Engine& engine, const Options&) {
        // The scene again, loaded during the run: the new one gets its own readout.
        engine.Scenes().Request("Example");
    });
    RunHooks::Get().finished.push_back([&](Engine& engine, const Options&) {
        readouts = 0;
        for (auto& go : engine.Objects()) {
            if (go->GetComponent<FPSDisplay>()) ++readouts;
        }
        sceneAtEnd = engine.Scenes().Active().name;
    });
    test::TempDir data;
    for (bool on : {true, false}) {
        Options o;
        o.headless = true;
        o.scene = "Example";
        o.frames = 5;
        o.fps = on;
        o.assetsDir = ZOLVEY_ASSETS_DIR;
        o.dataDir = data.str();
        ASSERT_EQ(RunGame(o, "zolvey"), 0);
        EXPECT_EQ(sceneAtEnd, "Example");
        EXPECT_EQ(readouts, on ? 1 : 0) << (on ? "one readout in the scene now loaded" : "none without --fps");
    }
    RunHooks::Get().started.clear();
    RunHooks::Get().finished.clear();
}

}  // namespace
}  // namespace zv
