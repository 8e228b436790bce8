#pragma once
// Reads a scene-file object key by key into a value through the field
// codecs, the way a component's fields are read; for settings blocks and
// the parts of a component (particle modules, material definitions). A key
// it does not know is refused with the list of those it does. For sources.
//
//   static const auto table = [] {
//       FieldTable<Fog> t;
//       t.Field("color", &Fog::color).Field("start", &Fog::start);
//       return t;
//   }();
//   std::string err = table.Read(j, fog, ctx);

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/field_codec.h"

namespace zv {

// For what is read outside a scene file (a material file, a scene's
// settings block): it has no objects or prefabs to refer to.
class NoReferences : public LoadContext {
public:
    // what: "a material" gives "a material cannot refer to objects".
    NoReferences(std::string what, std::string file) : what(std::move(what)), fileName(std::move(file)) {}
    GameObject* ResolveObject(std::string_view, std::string& error) override {
        error = what + " cannot refer to objects";
        return nullptr;
    }
    Prefab ResolvePrefab(const std::string&, std::string& error) override {
        error = what + " cannot refer to prefabs";
        return {};
    }
    const std::string& file() const override { return fileName; }

private:
    std::string what, fileName;
};

template <class S>
class FieldTable {
public:
    // Reads one key's value; "" or what is wrong.
    using Reader = std::function<std::string(const nlohmann::json&, S&, LoadContext&)>;

    template <class F>
    FieldTable& Field(std::string key, F S::*member) {
        return Field(std::move(key), Reader([member](const nlohmann::json& j, S& s, LoadContext& ctx) {
                         return FieldCodec<F>::Read(j, s.*member, ctx);
                     }));
    }
    FieldTable& Field(std::string key, Reader read) {
        if (!known.empty()) known += ", ";
        known += key;
        entries.push_back({std::move(key), std::move(read)});
        return *this;
    }

    // "" or what is wrong, as "'key': what"; the keys before a wrong one
    // have been read into out.
    std::string Read(const nlohmann::json& j, S& out, LoadContext& ctx,
                     std::string_view notAnObject = "expected an object") const {
        if (!j.is_object()) return std::string(notAnObject);
        for (auto& [key, value] : j.items()) {
            const Entry* entry = Find(key);
            std::string err = entry ? entry->read(value, out, ctx) : "unknown key (" + known + ")";
            if (!err.empty()) return "'" + key + "': " + err;
        }
        return {};
    }

private:
    struct Entry {
        std::string key;
        Reader read;
    };
    const Entry* Find(std::string_view key) const {
        for (const Entry& e : entries) {
            if (e.key == key) return &e;
        }
        return nullptr;
    }

    std::vector<Entry> entries;
    std::string known;  // "a, b, c", in the order given
};

}  // namespace zv
