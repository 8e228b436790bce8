#pragma once
// The one live component of a type the scenes hold once (a manager): found
// among the engine's objects on first use and held weakly, so that once it
// is gone the next call finds the one that took its place.

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace zv {

template <class T>
class ComponentInstance {
public:
    T* Get() {
        if (!found) {
            Engine* engine = Engine::TryGet();
            found = engine ? engine->FindObjectOfType<T>() : nullptr;
        }
        return found.Get();
    }

private:
    Ref<T> found;
};

}  // namespace zv
