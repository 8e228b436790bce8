#include "app/fps_option.h"

#include <memory>

#include "app/game_app.h"
#include "engine/core/engine.h"
#include "scenery/fps_display.h"

namespace zv {

namespace {

// Puts an object with the readout into each scene as it loads, so that the
// scenes' own files stay as they are played.
class FpsReadoutSystem : public EngineSystem {
public:
    explicit FpsReadoutSystem(Engine& engine) : engine(engine) {}
    void SceneLoaded() override { engine.CreateObject("FPSDisplay")->AddComponent<FPSDisplay>(); }

private:
    Engine& engine;
};

}  // namespace

void InstallFpsHooks() {
    RunHooks::Get().started.push_back([](Engine& engine, const Options& o) {
        if (o.fps) engine.AddSystem(std::make_unique<FpsReadoutSystem>(engine));
    });
}

}  // namespace zv
