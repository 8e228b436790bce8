/*
 * Reads event bindings from scene files and runs them by operation name. A binding stores an
 * object and a method name, not a component; the component is looked up both when binding and at
 * each invocation. Bad bindings are refused with an error text on loading, while ones that break
 * later are logged and skipped.
 */
#include "engine/ui/ui_event.h"

#include "engine/base/log.h"
#include "engine/core/field_codec.h"

namespace zv {

// The first living component, in the object's component order, whose registered type has the
// method wins. Looking up by typeid finds the component's actual type, not the Component base;
// unregistered types are passed over.
Component* FindMethodTarget(GameObject& target, std::string_view method) {
    for (auto& c : target.Components()) {
        if (!c->IsAlive()) continue;
        const TypeInfo* type = Registry::Find(std::type_index(typeid(*c)));
        if (type && type->FindMethod(method)) return c.get();
    }
    return nullptr;
}

bool UIEventBase::AddPersistentCall(GameObject* target, const std::string& method) {
    if (!target || !FindMethodTarget(*target, method)) return false;
    // No fixed argument is stored, so the call receives the event's own value. Duplicates are kept
    // and run once each.
    calls.push_back({target, method, false, {}});
    return true;
}

void UIEventBase::InvokePersistent(const MethodArg& value) const {
    // Copied: a call may rebuild the control (a reload, a new binding).
    std::vector<PersistentCall> copy = calls;
    for (const PersistentCall& call : copy) {
        GameObject* go = call.target.Get();
        if (!go) {
            Debug::LogWarning("UI: the target of '" + call.method + "' is gone; the call is skipped");
            continue;
        }
        // Looked up again on each call, since the object's components may have changed since
        // binding, even through an earlier call in this loop.
        Component* c = FindMethodTarget(*go, call.method);
        if (!c) {
            Debug::LogWarning("UI: no component on '" + go->name + "' has the operation '" + call.method +
                              "'; the call is skipped");
            continue;
        }
        // An argument fixed in the binding replaces the event's value: a toggle bound with
        // argument 3 passes 3 whether it turns on or off.
        Registry::CallMethod(*c, call.method, call.hasArgument ? call.argument : value);
    }
}

namespace {

std::string ReadArgument(const nlohmann::json& j, MethodArg& out) {
    if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        out = int(j.get<int64_t>());
    } else if (j.is_number()) {
        out = j.get<float>();
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        return "'argument': expected true/false, a number or a text";
    }
    return {};
}

std::string ReadCall(const nlohmann::json& j, PersistentCall& out, LoadContext& ctx) {
    if (!j.is_object()) return "expected {\"target\": <object path>, \"method\": <operation>}";
    for (auto& [key, value] : j.items()) {
        // Unknown keys are errors, so a misspelt "argument" is reported instead of silently
        // dropping the value.
        if (key != "target" && key != "method" && key != "argument") return "unknown key '" + key + "'";
    }
    if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty()) {
        return "'method': expected the name of an operation";
    }
    if (!j.contains("target")) return "'target': expected the path of an object";
    out.method = j["method"].get<std::string>();
    GameObject* go = nullptr;
    if (auto err = ResolveObjectRef(j["target"], go, ctx); !err.empty()) return "'target': " + err;
    if (!go) return "'target': expected the path of an object";
    // Checked while loading, so a wrong method name fails here with a message and not at the first
    // click.
    if (!FindMethodTarget(*go, out.method)) {
        return "no component on '" + j["target"].get<std::string>() + "' has the operation '" + out.method + "'";
    }
    out.target = go;
    if (j.contains("argument")) {
        if (auto err = ReadArgument(j["argument"], out.argument); !err.empty()) return err;
        out.hasArgument = true;
    }
    return {};
}

}  // namespace

std::string ReadUIEvent(const nlohmann::json& j, UIEventBase& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.calls.clear();
        return {};
    }
    // Collected aside and moved in only once every binding has been read, so an error leaves the
    // event's existing calls untouched. Null clears them, a single object makes one call, and an
    // array replaces them in its order.
    std::vector<PersistentCall> calls;
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            PersistentCall call;
            if (auto err = ReadCall(j[i], call, ctx); !err.empty()) {
                return "binding " + std::to_string(i) + ": " + err;
            }
            calls.push_back(std::move(call));
        }
    } else {
        PersistentCall call;
        if (auto err = ReadCall(j, call, ctx); !err.empty()) return err;
        calls.push_back(std::move(call));
    }
    out.calls = std::move(calls);
    return {};
}

}  // namespace zv
