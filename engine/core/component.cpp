/*
 * Implements the calls a component makes on its object and the engine. Names, tags and the
 * transform come from the owning object, while routines and delayed calls are passed to the engine
 * with this component as their key.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace zv {

Component::~Component() { MarkDead(); }

Transform& Component::transform() const { return owner->transform(); }
const std::string& Component::name() const { return owner->name; }
const std::string& Component::tag() const { return owner->tag; }
bool Component::CompareTag(const std::string& t) const { return owner->tag == t; }

const std::string& Component::TypeName() const {
    static const std::string unknown = "Component";
    return type ? type->name : unknown;
}

std::string Component::ToString() const { return owner->name + " (" + TypeName() + ")"; }

bool Component::isActiveAndEnabled() const { return IsAlive() && isEnabled && owner->activeInHierarchy(); }

// The flag changes at once, but the callbacks run only if the object is live and active and Awake
// has run. enabledCalled pairs them, so OnDisable runs only after an OnEnable.
void Component::SetEnabled(bool on) {
    if (isEnabled == on) return;
    isEnabled = on;
    if (!owner->live || !owner->activeInHierarchy() || !awoken) return;
    if (on) {
        if (!enabledCalled) {
            // Set before the callback, so an OnEnable that disables its own component still gets
            // the matching OnDisable.
            enabledCalled = true;
            OnEnable();
        }
        EngineInternal::WakeComponent(Engine::Get(), this);
    } else if (enabledCalled) {
        enabledCalled = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::Get().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Get().StopRoutine(handle); }

void Component::StopAllCoroutines() {
    // The count spares a component without routines the call into the engine.
    if (routineCount > 0) EngineInternal::StopRoutines(Engine::Get(), this);
}

void Component::Invoke(const std::string& method, float delaySeconds) {
    EngineInternal::ScheduleInvoke(Engine::Get(), this, method, delaySeconds);
}

void Component::CancelInvoke(const std::string& method) { EngineInternal::CancelInvoke(Engine::Get(), this, &method); }
void Component::CancelInvoke() { EngineInternal::CancelInvoke(Engine::Get(), this, nullptr); }
bool Component::IsInvoking(const std::string& method) const {
    return EngineInternal::IsInvoking(Engine::Get(), this, method);
}

}  // namespace zv
