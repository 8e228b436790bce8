#pragma once
// Registering component types: their fields (set from scene files through
// the codecs of field_codec.h) and their public operations (called by name
// from UI controls and delayed calls). Each component has a registration
// function in its own source, called from its library's entry point (base
// types first):
//
//   void RegisterRoadType() {
//       RegisterType<Road>("Road", [](TypeBuilder<Road>& t) {
//           t.Field("head", &Road::head).Field("length", &Road::length);
//       });
//   }

#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/field_codec.h"
#include "engine/core/type_info.h"

namespace zv {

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

}  // namespace zv
