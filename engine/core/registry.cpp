/*
 * Holds the table of component type descriptions, owned by name and indexed by C++ type, and uses
 * it to find fields, call operations by name and convert their arguments. A type can first be
 * entered provisionally under its C++ name; a later Add renames that same entry, so pointers
 * already held to it stay valid. Field and method lookups climb from a type through its bases.
 */
#include "engine/core/registry.h"

#include <map>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/base/log.h"

namespace zv {

namespace {
// byName owns the descriptions and byType points at the same objects, so an entry goes into both.
// The transparent std::less<> allows a lookup by string_view without making a string.
struct RegistryState {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
RegistryState& State() {
    static RegistryState state;
    return state;
}
}  // namespace

// The type's own fields come before its base's, so a field registered again under the same name
// hides the inherited one.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto& f : t->fields) {
            if (f.name == n) return &f;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto& m : t->methods) {
            if (m.name == n) return &m;
        }
    }
    return nullptr;
}

TypeInfo* Registry::Add(std::string name, std::type_index type) {
    auto& state = State();
    if (auto it = state.byName.find(name); it != state.byName.end() && it->second->cppType != type) {
        Debug::LogError(fmt::format("registry: type name '{}' is already taken by {}; {} is not registered", name,
                                    it->second->cppType.name(), type.name()));
        return nullptr;
    }
    if (auto it = state.byType.find(type); it != state.byType.end()) {
        TypeInfo* info = it->second;
        if (!info->provisional) {
            Debug::LogError(fmt::format("registry: {} is already registered as '{}'; the name '{}' is refused",
                                        type.name(), info->name, name));
            return nullptr;
        }
        // The node is taken out under the old name, before info->name changes, because a map key
        // can be altered only outside the map. Moving the node keeps the TypeInfo at its address,
        // which byType still points to.
        auto node = state.byName.extract(info->name);
        info->name = name;
        info->provisional = false;
        node.key() = name;
        state.byName.insert(std::move(node));
        return info;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = type;
    TypeInfo* raw = info.get();
    state.byName.emplace(std::move(name), std::move(info));
    state.byType[type] = raw;
    return raw;
}

TypeInfo& Registry::AddProvisional(std::type_index type) {
    TypeInfo* info = Add(type.name(), type);
    // A C++ name cannot be taken by another type, nor this type be registered
    // already: callers look it up first.
    info->provisional = true;
    return *info;
}

const TypeInfo* Registry::Find(std::string_view name) {
    auto& state = State();
    auto it = state.byName.find(name);
    return it == state.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) {
    auto& state = State();
    auto it = state.byType.find(type);
    return it == state.byType.end() ? nullptr : it->second;
}

// The result is in name order, as byName is a sorted map.
std::vector<const TypeInfo*> Registry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : State().byName) out.push_back(info.get());
    return out;
}

// Looks up the object's dynamic type, so operations of a derived class are found through a
// Component reference.
bool Registry::CallMethod(Component& target, std::string_view method, const MethodArg& arg, std::string* error) {
    const TypeInfo* type = Find(std::type_index(typeid(target)));
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
        if (error) *error = "no operation '" + std::string(method) + "' on " + target.TypeName();
        return false;
    }
    m->call(target, arg);
    return true;
}

// When a conversion returns false, out is left untouched and the caller's initial value stands.
bool ConvertArg(const MethodArg& in, bool& out) {
    if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
    if (auto* i = std::get_if<int>(&in)) return out = *i != 0, true;
    return false;
}

bool ConvertArg(const MethodArg& in, int& out) {
    if (auto* i = std::get_if<int>(&in)) return out = *i, true;
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&in)) return out = int(*f), true;
    if (auto* b = std::get_if<bool>(&in)) return out = *b ? 1 : 0, true;
    return false;
}

bool ConvertArg(const MethodArg& in, float& out) {
    if (auto* f = std::get_if<float>(&in)) return out = *f, true;
    if (auto* i = std::get_if<int>(&in)) return out = float(*i), true;
    return false;
}

bool ConvertArg(const MethodArg& in, std::string& out) {
    if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
    return false;
}

}  // namespace zv
