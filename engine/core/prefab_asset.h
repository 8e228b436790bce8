#pragma once
// What a prefab holds: its definition as read from its file.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace zv {

struct PrefabAsset {
    std::string name;
    std::string path;
    nlohmann::json definition;  // one object, in the scene-file format
    // What readers worked out from places of the definition, shared by
    // every instance (see LoadContext::Recall).
    mutable std::mutex keptMutex;
    mutable std::map<const void*, std::shared_ptr<void>> kept;
};

}  // namespace zv
