/*
 * Takes components through waking, starting and going inactive. Waking runs Awake and OnEnable at
 * once but only queues Start, which RunPendingStarts calls later, when it also enters the
 * component in the moment lists. Flags on the component keep each step from running twice,
 * whatever the callbacks switch on or off.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/application.h"
#include "engine/base/debug_assert.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/time.h"
#include "engine/core/engine_records.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace zv {

// ---- component life -------------------------------------------------------

void Engine::AddToMomentLists(Component* c) {
    uint32_t m = c->moments;
    if (m & kMomentUpdate) updateList.push_back(c);
    if (m & kMomentLateUpdate) lateUpdateList.push_back(c);
    if (m & kMomentFixedUpdate) fixedUpdateList.push_back(c);
    if (m & kMomentGUI) guiList.push_back(c);
    if (m & kMomentPause) pauseList.push_back(c);
}

void Engine::WakeComponent(Component* c) {
    if (!c->IsAlive() || !c->owner->hierarchyActive) return;
    if (!c->awoken) {
        // Set before the call, so that an Awake which switches its object off and on does not run
        // again.
        c->awoken = true;
        c->Awake();
    }
    // Asked again because Awake may have destroyed, disabled or deactivated the component.
    if (!c->IsAlive() || !c->owner->hierarchyActive || !c->isEnabled) return;
    if (!c->enabledCalled) {
        c->enabledCalled = true;
        c->OnEnable();
    }
    if (!c->started) pendingStart.push_back(c);
}

void Engine::OnComponentAttached(Component* c) {
    if (!c->owner->hierarchyActive || !c->owner->IsAlive()) return;
    typed.Add(*c);
    WakeComponent(c);
}

void Engine::ListComponents(GameObject* go) {
    for (auto& c : go->components) {
        if (c->IsAlive()) typed.Add(*c);
    }
}

void Engine::OnObjectActivated(GameObject* go) {
    // All listed before any wakes: Awake may look for its neighbours.
    ListComponents(go);
    for (size_t i = 0; i < go->components.size(); ++i) WakeComponent(go->components[i].get());
}

void Engine::OnObjectDeactivated(GameObject* go) {
    // Off the typed lists before any OnDisable runs, so a search made there no longer finds this
    // object's components.
    for (auto& c : go->components) typed.Remove(*c);
    for (size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        c->StopAllCoroutines();
        if (c->enabledCalled) {
            c->enabledCalled = false;
            c->OnDisable();
        }
    }
}

void Engine::RunPendingStarts() {
    // By index, since Start may create components that join this queue; they start in the same
    // pass.
    for (size_t i = 0; i < pendingStart.size(); ++i) {
        Component* c = pendingStart[i].Get();
        if (!c || c->started || !c->isEnabled || !c->owner->hierarchyActive || c->owner->destroyPending) {
            continue;  // dropped; activation queues it again
        }
        // Marked first, so a component queued twice enters the moment lists once.
        c->started = true;
        AddToMomentLists(c);
        c->Start();
    }
    pendingStart.clear();
}

}  // namespace zv
