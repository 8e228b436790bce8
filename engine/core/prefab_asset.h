#pragma once
// What a prefab holds: its definition as read from its file.

#include <string>

#include <nlohmann/json.hpp>

namespace zv {

struct PrefabAsset {
    std::string name;
    std::string path;
    nlohmann::json definition;  // one object, in the scene-file format
};

}  // namespace zv
