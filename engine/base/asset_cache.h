#pragma once
// Assets loaded once by name and shared, safe from any thread. Loading runs
// outside the lock (a prefab's check loads the prefabs it names), so two
// threads may load the same missing asset; the first one stored is kept and
// both get it.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/debug_assert.h"

namespace zv {

template <class T>
class AssetCache {
public:
    using Ptr = std::shared_ptr<T>;

    Ptr Find(const std::string& name) const {
        std::lock_guard lock(mutex);
        auto it = items.find(name);
        return it == items.end() ? nullptr : it->second;
    }

    // Keeps the asset unless one is already stored under the name; returns
    // the one kept.
    Ptr Add(const std::string& name, Ptr asset) {
        ZV_ASSERT(asset, "a cache keeps assets, not none");
        std::lock_guard lock(mutex);
        return items.emplace(name, std::move(asset)).first->second;
    }

    // Stores the asset in place of any other under the name.
    void Replace(const std::string& name, Ptr asset) {
        ZV_ASSERT(asset, "a cache keeps assets, not none");
        std::lock_guard lock(mutex);
        items[name] = std::move(asset);
    }

    // The stored asset, or the one load() makes (kept when it is not none).
    template <class Load>
    Ptr Get(const std::string& name, Load&& load) {
        if (Ptr found = Find(name)) return found;
        Ptr made = load();
        return made ? Add(name, std::move(made)) : nullptr;
    }

    void Clear() {
        std::map<std::string, Ptr> old;
        {
            std::lock_guard lock(mutex);
            old.swap(items);
        }
        // The assets go outside the lock: freeing one may free others.
    }

private:
    mutable std::mutex mutex;
    std::map<std::string, Ptr> items;
};

}  // namespace zv
