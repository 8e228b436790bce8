/*
 * Turns a prefab name into a shared definition: the cache is asked first, then the name is
 * checked, the JSON file read and a throwaway tree built before the definition is cached. A prefab
 * met again during its own trial build is handed out uncached, so that the nested build reaches
 * the loader's cycle check and gets its message. Definitions given in memory go straight to the
 * cache, without a trial.
 */
#include "engine/core/prefab.h"
#include "engine/core/prefab_asset.h"

#include <mutex>
#include <set>

#include "engine/base/asset_cache.h"
#include "engine/base/paths.h"
#include "engine/core/scene_loader.h"

namespace zv {

namespace {
AssetCache<const PrefabAsset>& cache() {
    static AssetCache<const PrefabAsset> prefabs;
    return prefabs;
}
std::mutex checkingMutex;
std::set<std::string> checking;  // prefabs being checked: a prefab may name itself
}  // namespace

const std::string& Prefab::name() const {
    static const std::string none;
    return asset ? asset->name : none;
}

// The name becomes part of a file path, so slashes and ".." are refused: "Red Car.v2" passes,
// "cars/red" and "a..b" do not.
static bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == ' ' || c == '.';
        if (!ok) return false;
    }
    return name.find("..") == std::string::npos;
}

Prefab PrefabLibrary::Get(const std::string& name, std::string* error) {
    if (auto found = cache().Find(name)) return Prefab(found);
    if (!ValidName(name)) {
        if (error) *error = "'" + name + "' is not a prefab name";
        return {};
    }
    auto asset = std::make_shared<PrefabAsset>();
    asset->name = name;
    asset->path = Paths::Asset("prefabs/" + name + ".json");
    std::string why;
    if (!SceneLoader::ReadJsonFile(asset->path, asset->definition, why)) {
        if (error) *error = "prefab '" + name + "': " + why;
        return {};
    }
    {
        std::lock_guard lock(checkingMutex);
        if (checking.count(name)) return Prefab(asset);
        checking.insert(name);
    }
    // Build it once, unseen, so that a broken prefab is found when the
    // file that names it loads, not in the middle of play.
    SceneLoader::Staged trial;
    bool ok = SceneLoader::BuildPrefab(*asset, trial, why);
    trial.clear();
    {
        std::lock_guard lock(checkingMutex);
        // Erased whether the trial passed or not; a name left here would make later calls return
        // it unchecked.
        checking.erase(name);
    }
    if (!ok) {
        if (error) *error = why;
        return {};
    }
    return Prefab(cache().Add(name, asset));
}

Prefab PrefabLibrary::FromJson(const std::string& name, nlohmann::json definition) {
    auto asset = std::make_shared<PrefabAsset>();
    asset->name = name;
    asset->path = "<" + name + ">";
    asset->definition = std::move(definition);
    cache().Replace(name, asset);
    return Prefab(asset);
}

// Prefab values already handed out keep their assets through their own shared pointers.
void PrefabLibrary::Clear() { cache().Clear(); }

}  // namespace zv
