#pragma once
// What the engine knows of a component type (how to make one, its fields
// and its operations) and the lookups by name and by C++ type. Scene
// objects need only this; registering fields takes engine/core/registry.h,
// which brings the scene-file codecs. Implemented in registry.cpp.

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"

namespace zv {

class LoadContext;
template <class T>
class TypeBuilder;  // engine/core/registry.h

using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

struct FieldInfo {
    std::string name;
    // Reads a scene-file value into the field; returns "" or what is wrong.
    std::function<std::string(Component&, const nlohmann::json&, LoadContext&)> read;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    // Storage reuse: ends a component of this type where it is (giving back
    // its storage) and makes a new one in that storage.
    void* (*endInPlace)(Component*) = nullptr;
    Component* (*makeInPlace)(void*) = nullptr;
    uint32_t moments = 0;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    bool provisional = false;  // made on first use under the C++ name, before its registration ran

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

class Registry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static std::vector<const TypeInfo*> All();

    // The entry for T, registered on the spot (no fields) if it is missing.
    template <class T>
    static const TypeInfo& TypeFor();

    // Calls a registered operation; false (and the reason) when there is
    // none with that name or the argument does not fit.
    static bool CallMethod(Component& target, std::string_view method, const MethodArg& arg = {},
                           std::string* error = nullptr);

    // A new entry for the type under the name, or the provisional entry of
    // the type renamed; nullptr (and an error logged naming both) when the
    // name or the type is already registered, leaving the first entry as it is.
    static TypeInfo* Add(std::string name, std::type_index type);

private:
    static TypeInfo& AddProvisional(std::type_index type);
    template <class T>
    friend const TypeInfo& TypeForImpl();
};

template <class T>
void DescribeType(TypeInfo& info) {
    if constexpr (!std::is_abstract_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.endInPlace = [](Component* c) -> void* {
            T* t = static_cast<T*>(c);
            t->~T();
            return t;
        };
        info.makeInPlace = [](void* at) -> Component* { return ::new (at) T(); };
    }
    info.moments = MomentsOf<T>();
}

template <class T>
const TypeInfo& TypeForImpl() {
    if (const TypeInfo* t = Registry::Find(std::type_index(typeid(T)))) return *t;
    // Used before its registration ran (a component added from code that no
    // entry point registers, or a base named before it): a provisional entry
    // under the C++ name that the registration renames when it comes.
    TypeInfo& info = Registry::AddProvisional(typeid(T));
    DescribeType<T>(info);
    return info;
}

template <class T>
const TypeInfo& Registry::TypeFor() {
    return TypeForImpl<T>();
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponent(Registry::TypeFor<T>()));
}

}  // namespace zv
