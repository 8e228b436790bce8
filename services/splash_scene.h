#pragma once
// The start-up scene's controller: starts remote configuration and
// analytics, waits a bounded time for the configuration step behind a
// loading bar, reports the outcome, initialises the ad facade and loads the
// road game in the background, switching to it once the bar is full.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"

namespace zv {

class AsyncOperation;  // engine/core/scene.h

class SplashScene : public Component {
public:
    Ref<Image> processBar;                  // set in the scene
    std::shared_ptr<AsyncOperation> async;  // empty until the load starts
    uint32_t _nowprocess = 0;               // the bar in percent

    void Start() override;
    void Update() override;

    // What the bar climbs towards during the load: 100 once the load has
    // reached 0.9 (where a held-back load stops), else whole percent.
    static uint32_t TargetPercent(float progress);

private:
    Routine LoadScene();
    void ShowBar();
};

// Registers the type by name for scene files (services/register_types.cpp calls it).
void RegisterSplashSceneType();

}  // namespace zv
