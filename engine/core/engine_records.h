#pragma once
// The engine's own records of routines, delayed calls and delayed
// destruction, and what its sources share (engine*.cpp only).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace zv {

struct Engine::RoutineEntry {
    RoutineHandle id = 0;
    Routine::Handle handle;
    Ref<Component> owner;
    bool hasOwner = false;
    bool running = false;
    bool dead = false;
};

struct Engine::InvokeEntry {
    Ref<Component> owner;
    std::string method;
    double due = 0;
    bool dead = false;
};

struct Engine::DelayedDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double due = 0;
};

// Kept trees at most: what a game recycles is a few of each kind.
inline constexpr size_t kMaxRetiredTrees = 8;

// The systems as they are when a pass begins, in storage kept per pass so
// that a frame allocates nothing. Code run by a system may add another (the
// first sound, the first body), which reorders the list; the new one joins
// from the next pass.
inline const std::vector<EngineSystem*>& SystemsNow(const std::vector<std::unique_ptr<EngineSystem>>& systems,
                                                    std::vector<EngineSystem*>& into) {
    into.clear();
    for (auto& s : systems) into.push_back(s.get());
    return into;
}

}  // namespace zv
