#pragma once
// A prefab: a template scene object read from assets/prefabs/<name>.json,
// cloned with Instantiate.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zv {

struct PrefabAsset;  // engine/core/prefab_asset.h

class Prefab {
public:
    Prefab() = default;
    explicit Prefab(std::shared_ptr<const PrefabAsset> a) : asset(std::move(a)) {}
    explicit operator bool() const { return asset != nullptr; }
    const PrefabAsset* get() const { return asset.get(); }
    const std::string& name() const;
    friend bool operator==(const Prefab& a, const Prefab& b) { return a.asset == b.asset; }

private:
    std::shared_ptr<const PrefabAsset> asset;
};

class PrefabLibrary {
public:
    // Loads (once) and checks a prefab by name; on failure returns none and
    // says why in error.
    static Prefab Get(const std::string& name, std::string* error = nullptr);
    // A prefab from a definition held in memory (tests, generated content).
    static Prefab FromJson(const std::string& name, nlohmann::json definition);
    static void Clear();
};

}  // namespace zv
