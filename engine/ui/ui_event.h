#pragma once
// What a control does when used: a list of calls bound by name in the
// scene file (an object of the same file and a public operation of the
// first component on it that has one), plus listeners added by code.
//
// In a scene, one binding or a list of them:
//   "onClick": {"target": "HUD", "method": "OnNextGame"}
//   "onValueChanged": [{"target": "HUD", "method": "ToggleSound"}]
//   "onClick": {"target": "Sound", "method": "SetVolume", "argument": 0.5}
// A binding without "argument" passes the control's own value (a toggle's
// new state; nothing for a button). The file is refused when the target has
// no component with that operation.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/load_context.h"
#include "engine/core/type_info.h"

namespace zv {

struct PersistentCall {
    Ref<GameObject> target;
    std::string method;
    bool hasArgument = false;
    MethodArg argument;
};

// The first live component of the object that has the operation, or none.
Component* FindMethodTarget(GameObject& target, std::string_view method);

class UIEventBase {
public:
    std::vector<PersistentCall> calls;

    // Adds a binding made in code; false when the object has no component
    // with that operation.
    bool AddPersistentCall(GameObject* target, const std::string& method);

protected:
    // Runs the bound calls; a target that is gone, or that no longer has
    // the operation, is skipped with a warning naming it.
    void InvokePersistent(const MethodArg& value) const;
};

template <class... A>
class UIEvent : public UIEventBase {
public:
    using Listener = std::function<void(A...)>;
    void AddListener(Listener l) { listeners.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners.clear(); }
    int listenerCount() const { return int(listeners.size()); }

    void Invoke(A... args) const {
        InvokePersistent(ToArg(args...));
        auto copy = listeners;  // a listener may add or clear listeners
        for (auto& l : copy) l(args...);
    }

private:
    static MethodArg ToArg() { return {}; }
    template <class T>
    static MethodArg ToArg(T v) {
        return MethodArg(v);
    }
    std::vector<Listener> listeners;
};

using ButtonClickedEvent = UIEvent<>;
using ToggleEvent = UIEvent<bool>;

std::string ReadUIEvent(const nlohmann::json& j, UIEventBase& out, LoadContext& ctx);

template <class... A>
struct FieldCodec<UIEvent<A...>> {
    static std::string Read(const nlohmann::json& j, UIEvent<A...>& out, LoadContext& ctx) {
        return ReadUIEvent(j, out, ctx);
    }
};

}  // namespace zv
