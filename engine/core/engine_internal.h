#pragma once
// The engine's bookkeeping, for engine/core's own sources only: objects
// report new components and activation, components their routines and
// delayed calls, the scene manager hands over what it loaded.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace zv {

class EngineInternal {
public:
    static void ComponentAttached(Engine& e, Component* c) { e.OnComponentAttached(c); }
    static void ObjectActivated(Engine& e, GameObject* go) { e.OnObjectActivated(go); }
    static void ObjectDeactivated(Engine& e, GameObject* go) { e.OnObjectDeactivated(go); }
    static void WakeComponent(Engine& e, Component* c) { e.WakeComponent(c); }
    static void StopRoutines(Engine& e, Component* owner) { e.StopRoutines(owner); }
    static void ScheduleInvoke(Engine& e, Component* owner, const std::string& method, float delay) {
        e.ScheduleInvoke(owner, method, delay);
    }
    static void CancelInvoke(Engine& e, Component* owner, const std::string* method) { e.CancelInvoke(owner, method); }
    static bool IsInvoking(const Engine& e, const Component* owner, const std::string& method) {
        return e.IsInvoking(owner, method);
    }
    // A new scene becomes the active one, then takes the staged objects.
    static void BeginNewScene(Engine& e) { e.SetActiveSceneId(e.NewSceneId()); }
    static void AdoptIntoActiveScene(Engine& e, std::vector<std::unique_ptr<GameObject>> staged) {
        e.Adopt(std::move(staged), e.ActiveSceneId());
    }
};

}  // namespace zv
