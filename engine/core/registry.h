#pragma once
// The registry of component types: how to make one, its fields (set from
// scene files) and its public operations (called by name from UI controls
// and delayed calls). Each component has a registration function in its own
// source, called from its library's entry point (base types first):
//
//   void RegisterRoadType() {
//       RegisterType<Road>("Road", [](TypeBuilder<Road>& t) {
//           t.Field("head", &Road::head).Field("length", &Road::length);
//       });
//   }

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/field_codec.h"

namespace zv {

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

bool ConvertArg(const MethodArg& in, bool& out);
bool ConvertArg(const MethodArg& in, int& out);
bool ConvertArg(const MethodArg& in, float& out);
bool ConvertArg(const MethodArg& in, std::string& out);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info(info) {}

    template <class F, class C>
    TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info.fields.push_back({std::move(name), [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                   return FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
                               }});
        return *this;
    }

    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info.methods.push_back(
            {std::move(name), 0, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class C, class A>
    TypeBuilder& Method(std::string name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        info.methods.push_back({std::move(name), 1, [fn](Component& c, const MethodArg& a) {
                                    Arg value{};
                                    ConvertArg(a, value);
                                    (static_cast<T&>(c).*fn)(value);
                                }});
        return *this;
    }

    // Names the registered base whose fields and operations T inherits.
    template <class B>
    TypeBuilder& Base() {
        info.base = &Registry::TypeFor<B>();
        return *this;
    }

private:
    TypeInfo& info;
};

template <class T>
void DescribeType(TypeInfo& info) {
    if constexpr (!std::is_abstract_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    info.moments = MomentsOf<T>();
}

// Registers T under the name; false (with an error logged) when the name or
// the type is taken, in which case the first registration stays.
template <class T>
bool RegisterType(std::string name, std::function<void(TypeBuilder<T>&)> fill = {}) {
    TypeInfo* info = Registry::Add(std::move(name), typeid(T));
    if (!info) return false;
    DescribeType<T>(*info);
    TypeBuilder<T> builder(*info);
    if (fill) fill(builder);
    return true;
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
