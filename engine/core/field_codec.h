#pragma once
// How scene-file values become field values. Each codec returns "" on
// success or a short text saying what is wrong ("expected a number").
// Other engine folders add codecs for their own asset types, declared with
// engine/core/load_context.h.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"
#include "engine/core/load_context.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace zv {

class GameObject;
class Component;

// A field naming a shared asset (a sound, a mesh, a texture, a material):
// null leaves none, a string is looked up by name with
// get(name, &error), which gives the asset or none with why; anything else
// is refused with `expected`. The one reading of such fields.
template <class Ptr, class Get>
std::string ReadAssetByName(const nlohmann::json& j, Ptr& out, const char* expected, Get&& get) {
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    if (!j.is_string()) return expected;
    std::string error;
    Ptr found = get(j.get<std::string>(), &error);
    if (!found) return error;
    out = std::move(found);
    return {};
}

// Whether name is a plain asset name: not empty, no folders, no way out of
// the asset's folder.
inline bool IsFlatAssetName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

template <>
struct FieldCodec<bool> {
    static std::string Read(const nlohmann::json& j, bool& out, LoadContext&) {
        // The numbers 0 and 1 are refused too; only the JSON literals pass.
        if (!j.is_boolean()) return "expected true or false";
        out = j.get<bool>();
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        // Without this check the conversion below would quietly turn 1.5 or true into 1.
        if (!j.is_number_integer()) return "expected a whole number";
        if constexpr (std::is_unsigned_v<T>) {
            // The order matters: a value above the int64_t maximum is stored as unsigned and would
            // look negative through get<int64_t>. For a uint8_t field, 300 passes this test and
            // fails the range check, while -1 gets the message about 0 or more.
            if (j.is_number_unsigned() || j.get<int64_t>() >= 0) {
                uint64_t v = j.get<uint64_t>();
                if (v > uint64_t(std::numeric_limits<T>::max())) return "number out of range";
                out = T(v);
                return {};
            }
            return "expected a whole number of 0 or more";
        } else {
            // Catches large unsigned values before the signed read below, where
            // 18446744073709551615 would become -1 and pass the range check.
            if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<T>::max())) {
                return "number out of range";
            }
            int64_t v = j.get<int64_t>();
            // Compared in 64 bits before narrowing, so an int8_t field takes -128 but refuses 200
            // instead of wrapping it.
            if (v < int64_t(std::numeric_limits<T>::min()) || v > int64_t(std::numeric_limits<T>::max())) {
                return "number out of range";
            }
            out = T(v);
            return {};
        }
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        // Enumerations are written in the file by value, not by enumerator name.
        if (!j.is_number_integer()) return "expected a whole number (enumeration value)";
        out = T(j.get<int64_t>());
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        if (!j.is_number()) return "expected a number";
        double v = j.get<double>();
        // The limit is that of the field's own type: 1e39 is refused for a float but fits a
        // double. NaN fails the comparison and is refused as well.
        if (!(std::abs(v) <= double(std::numeric_limits<T>::max()))) return "number out of range";
        out = T(v);
        return {};
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string Read(const nlohmann::json& j, std::string& out, LoadContext&) {
        if (!j.is_string()) return "expected a text";
        out = j.get<std::string>();
        return {};
    }
};

// Takes from minimum to n entries and needs room for n floats at out. The vector codecs pass the
// address of x and rely on the other components following it in memory.
std::string ReadFloats(const nlohmann::json& j, float* out, size_t n, size_t minimum);

template <>
struct FieldCodec<Vec2> {
    static std::string Read(const nlohmann::json& j, Vec2& out, LoadContext&) { return ReadFloats(j, &out.x, 2, 2); }
};
template <>
struct FieldCodec<Vec3> {
    static std::string Read(const nlohmann::json& j, Vec3& out, LoadContext&) { return ReadFloats(j, &out.x, 3, 3); }
};
template <>
struct FieldCodec<Vec4> {
    static std::string Read(const nlohmann::json& j, Vec4& out, LoadContext&) { return ReadFloats(j, &out.x, 4, 4); }
};
// Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static std::string Read(const nlohmann::json& j, Quat& out, LoadContext&) {
        // Read into a temporary, so a faulty list leaves the field's rotation as it was.
        Vec3 e;
        if (auto err = ReadFloats(j, &e.x, 3, 3); !err.empty()) return err;
        out = EulerDegrees(e);
        return {};
    }
};
// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static std::string Read(const nlohmann::json& j, Color& out, LoadContext&);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) return "expected a list";
        // Built aside and moved into out only when every entry has been read, so an error keeps
        // the old list. Success replaces the list rather than adding to it, and an empty JSON list
        // empties the field.
        std::vector<T> values(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (auto err = FieldCodec<T>::Read(j[i], values[i], ctx); !err.empty()) {
                // Entries count from 0 and nested lists add one prefix per level, as in "entry 2:
                // entry 0: expected a number".
                return "entry " + std::to_string(i) + ": " + err;
            }
        }
        out = std::move(values);
        return {};
    }
};

template <>
struct FieldCodec<Prefab> {
    static std::string Read(const nlohmann::json& j, Prefab& out, LoadContext& ctx) {
        // An explicit null clears the field, whereas a name that cannot be resolved is an error
        // and keeps the old prefab.
        if (j.is_null()) {
            out = {};
            return {};
        }
        if (!j.is_string()) return "expected a prefab name";
        std::string error;
        Prefab p = ctx.ResolvePrefab(j.get<std::string>(), error);
        if (!p) return error;
        out = p;
        return {};
    }
};

// A reference to an object of the same file, by path; for a component type
// the object's first component of that type.
std::string ResolveObjectRef(const nlohmann::json& j, GameObject*& out, LoadContext& ctx);

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx);
};

}  // namespace zv

#include "engine/core/game_object.h"

namespace zv {
// The target's component must already be attached when the reference is read, since it is looked
// up at once and not later.
template <class T>
std::string FieldCodec<Ref<T>>::Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
    GameObject* go = nullptr;
    if (auto err = ResolveObjectRef(j, go, ctx); !err.empty()) return err;
    if (!go) {
        out = nullptr;
        return {};
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        out = go;
    } else if constexpr (std::is_same_v<T, Transform>) {
        // The condition depends on T, so the build stops only where a Ref<Transform> field is
        // actually read.
        static_assert(!std::is_same_v<T, Transform>, "reference the GameObject instead");
    } else {
        T* c = go->GetComponent<T>();
        // Reading j as a string cannot fail here: a non-null go means ResolveObjectRef has already
        // found j to be one.
        if (!c) return "object '" + j.get<std::string>() + "' has no component of the expected type";
        out = c;
    }
    return {};
}
}  // namespace zv
